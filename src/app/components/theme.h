#pragma once

#include <QFont>
#include <QPalette>
#include <QStringList>

#include "components/color_scheme.h"
#include "providers/app_enums.h"

class QApplication;

namespace veyra {

// The application's look: the colour scheme from the seed colour, the CJK font, the palette and
// the stylesheet set on the application. Components read the active scheme when they paint and
// repaint on the palette change that applying a theme sends to every widget.
class Theme {
public:
    static constexpr QRgb kSeedColor = 0xFF6750A4;

    // The desktop counts as dark when its window colour is darker than mid-grey (Qt 6.4 has no
    // colour-scheme hint yet).
    static bool systemPrefersDark(const QPalette& systemPalette);
    static bool resolvesToDark(ThemeMode mode, const QPalette& systemPalette);

    // "NotoSansSC" when installed, else a CJK sans the system has, else empty (keep the default).
    static QString pickFontFamily(const QStringList& installedFamilies);

    // The upright normal-weight style of an installed family ("Regular"), or empty.
    static QString regularStyleOf(const QString& family);

    static QPalette paletteFor(const ColorScheme& scheme);

    // Applies light, dark or the desktop's scheme to the application.
    static void apply(QApplication& app, ThemeMode mode);
    static void applyScheme(QApplication& app, const ColorScheme& scheme);

    // The scheme in use (the light one before any theme was applied).
    static const ColorScheme& colors();
    // DemiBold and heavier are drawn bold, from the family's regular face where it has one.
    static QFont font(int pixelSize, QFont::Weight weight = QFont::Normal);
};

}  // namespace veyra
