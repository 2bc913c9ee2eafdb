#pragma once

#include "providers/app_enums.h"

#include <QObject>
#include <QPalette>

#include <functional>

class QApplication;

namespace veyra {

class ThemeModeNotifier;

// Keeps the application's look in step with the theme setting: applies it at start and on every
// change, and in system mode follows the desktop when its palette turns light or dark.
class ThemeController : public QObject {
    Q_OBJECT
public:
    // Reads the desktop's own palette (not the one this app set).
    using DesktopPaletteReader = std::function<QPalette(QApplication&)>;

    ThemeController(QApplication& app, ThemeModeNotifier& mode, QObject* parent = nullptr);
    ThemeController(QApplication& app, ThemeModeNotifier& mode, DesktopPaletteReader readDesktop,
                    QObject* parent = nullptr);
    ~ThemeController() override;

    // Applies the current setting (no fade: nothing was shown in another look yet).
    void start();
    bool isDark() const { return m_dark; }
    int applyCount() const { return m_applyCount; }

    // The desktop's palette, read by briefly dropping the application's own.
    static QPalette readDesktopPalette(QApplication& app);

Q_SIGNALS:
    // Around a change of look after start(): the window still shows the old look.
    void aboutToChange();
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool resolveDark();
    void apply(bool dark);
    void checkDesktop();

    QApplication& m_app;
    ThemeModeNotifier& m_mode;
    DesktopPaletteReader m_readDesktop;
    bool m_started = false;
    bool m_dark = false;
    // Set while this controller changes the palette, so its own change is not taken for the
    // desktop's.
    bool m_applying = false;
    bool m_checkPending = false;
    int m_applyCount = 0;
};

}  // namespace veyra
