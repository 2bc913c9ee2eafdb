#include "components/theme.h"

#include <QApplication>
#include <QFontDatabase>

#include "components/theme_style_sheet.h"

namespace veyra {

namespace {

ColorScheme& activeScheme() {
    static ColorScheme scheme = ColorScheme::fromSeed(QColor::fromRgba(Theme::kSeedColor), false);
    return scheme;
}

// The desktop's palette, captured before the first theme replaces the application palette.
QPalette& desktopPalette() {
    static QPalette palette = QGuiApplication::palette();
    return palette;
}

QString& activeFontFamily() {
    static QString family;
    return family;
}

// The upright normal-weight style of the active family, or empty when it has none.
QString& activeRegularStyle() {
    static QString style;
    return style;
}

}  // namespace

bool Theme::systemPrefersDark(const QPalette& systemPalette) {
    return systemPalette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

bool Theme::resolvesToDark(ThemeMode mode, const QPalette& systemPalette) {
    switch (mode) {
        case ThemeMode::light:
            return false;
        case ThemeMode::dark:
            return true;
        case ThemeMode::system:
            break;
    }
    return systemPrefersDark(systemPalette);
}

QString Theme::pickFontFamily(const QStringList& installedFamilies) {
    static const QStringList preferred = {
        QStringLiteral("NotoSansSC"),          QStringLiteral("Noto Sans SC"),
        QStringLiteral("Noto Sans CJK SC"),    QStringLiteral("Source Han Sans SC"),
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback"),
    };
    for (const QString& family : preferred) {
        if (installedFamilies.contains(family, Qt::CaseInsensitive)) {
            return family;
        }
    }
    return {};
}

QString Theme::regularStyleOf(const QString& family) {
    for (const QString& style : QFontDatabase::styles(family)) {
        if (QFontDatabase::weight(family, style) == QFont::Normal &&
            !QFontDatabase::italic(family, style)) {
            return style;
        }
    }
    return {};
}

QPalette Theme::paletteFor(const ColorScheme& s) {
    QPalette palette;
    palette.setColor(QPalette::Window, s.surface);
    palette.setColor(QPalette::WindowText, s.onSurface);
    palette.setColor(QPalette::Base, s.surfaceContainerLowest);
    palette.setColor(QPalette::AlternateBase, s.surfaceContainerLow);
    palette.setColor(QPalette::Text, s.onSurface);
    palette.setColor(QPalette::PlaceholderText, s.onSurfaceVariant);
    palette.setColor(QPalette::Button, s.surfaceContainerHigh);
    palette.setColor(QPalette::ButtonText, s.onSurface);
    palette.setColor(QPalette::BrightText, s.onError);
    palette.setColor(QPalette::Highlight, s.primary);
    palette.setColor(QPalette::HighlightedText, s.onPrimary);
    palette.setColor(QPalette::Link, s.primary);
    palette.setColor(QPalette::LinkVisited, s.tertiary);
    palette.setColor(QPalette::ToolTipBase, s.inverseSurface);
    palette.setColor(QPalette::ToolTipText, s.onInverseSurface);
    palette.setColor(QPalette::Mid, s.outlineVariant);
    palette.setColor(QPalette::Dark, s.outline);
    palette.setColor(QPalette::Light, s.surfaceContainerLowest);
    palette.setColor(QPalette::Shadow, s.scrim);
    QColor disabledText = s.onSurface;
    disabledText.setAlphaF(0.38f);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, disabledText);
    }
    return palette;
}

void Theme::apply(QApplication& app, ThemeMode mode) {
    const bool dark = resolvesToDark(mode, desktopPalette());
    applyScheme(app, ColorScheme::fromSeed(QColor::fromRgba(kSeedColor), dark));
}

void Theme::applyScheme(QApplication& app, const ColorScheme& scheme) {
    desktopPalette();  // capture the desktop's palette before it is replaced
    activeScheme() = scheme;
    if (activeFontFamily().isNull()) {
        activeFontFamily() = pickFontFamily(QFontDatabase::families());
        if (!activeFontFamily().isEmpty()) {
            activeRegularStyle() = regularStyleOf(activeFontFamily());
        }
    }
    app.setFont(font(14));
    app.setPalette(paletteFor(scheme));
    app.setStyleSheet(themeStyleSheet(scheme));
}

const ColorScheme& Theme::colors() {
    return activeScheme();
}

QFont Theme::font(int pixelSize, QFont::Weight weight) {
    QFont result = QGuiApplication::font();
    if (!activeFontFamily().isEmpty()) {
        result.setFamilies({activeFontFamily()});
    }
    result.setPixelSize(pixelSize);
    if (weight >= QFont::DemiBold && !activeRegularStyle().isEmpty()) {
        // Emphasis is the regular face emboldened: CJK families ship every weight as a file of
        // some 20 MB, and opening the bold one as well costs about 2.5 MB resident for a few
        // titles and buttons. The font engine emboldens only from Bold up, so every weight that
        // would have matched the bold file asks for Bold.
        result.setStyleName(activeRegularStyle());
        result.setWeight(QFont::Bold);
        return result;
    }
    result.setWeight(weight);
    return result;
}

}  // namespace veyra
