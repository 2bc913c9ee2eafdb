#pragma once

#include "pages/root/router_pages.h"

#include <QPixmap>
#include <QWidget>

namespace veyra {

class AppContainer;
class LocaleController;
class NimboRouter;
class ThemeController;

// The root of the interface: fills the window, keeps the theme in step with the setting (and
// the desktop in system mode, changes fading over 200 ms), names the window and hosts the router
// that picks the page from the session.
class NimboApp : public QWidget {
    Q_OBJECT
public:
    NimboApp(AppContainer& container, RouterPages pages, QWidget* parent = nullptr);
    ~NimboApp() override;

    AppContainer& container() const { return m_container; }
    NimboRouter* router() const { return m_router; }
    // Null when there is no QApplication (nothing to theme).
    ThemeController* themeController() const { return m_theme; }
    LocaleController* localeController() const { return m_locale; }

private:
    void setUpTheme();

    AppContainer& m_container;
    ThemeController* m_theme = nullptr;
    LocaleController* m_locale = nullptr;
    NimboRouter* m_router;
    // The window as it looked just before a theme change, faded out over the new look.
    QPixmap m_beforeThemeChange;
};

}  // namespace veyra
