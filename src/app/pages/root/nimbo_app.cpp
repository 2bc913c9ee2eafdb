/*
 * Assembles the root widget: the theme controller, the locale controller, the window title and a
 * router that fills the layout. Theme changes are cross-faded: aboutToChange grabs the window as
 * it looks now, and changed lays that picture over the window with CrossFadeOverlay. Both
 * controllers and the router are children of this widget.
 */
#include "pages/root/nimbo_app.h"

#include "pages/root/cross_fade_overlay.h"
#include "pages/root/locale_controller.h"
#include "pages/root/nimbo_router.h"
#include "pages/root/theme_controller.h"
#include "providers/app_container.h"

#include <QApplication>
#include <QVBoxLayout>

namespace veyra {

NimboApp::NimboApp(AppContainer& container, RouterPages pages, QWidget* parent)
    : QWidget(parent), m_container(container) {
    setObjectName(QStringLiteral("nimboApp"));
    setUpTheme();
    m_locale = new LocaleController(m_container.localeProvider(), this);
    m_locale->start();
    if (const auto& windowManager = m_container.platform().windowManager) {
        windowManager->setTitle(QStringLiteral("Veyra"));
    }
    m_router = new NimboRouter(m_container.authNotifierProvider(), std::move(pages), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_router);
}

NimboApp::~NimboApp() = default;

void NimboApp::setUpTheme() {
    // With only a QCoreApplication there is nothing to theme, so m_theme stays null.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr) {
        return;
    }
    m_theme = new ThemeController(*app, m_container.themeModeProvider(), this);
    connect(m_theme, &ThemeController::aboutToChange, this, [this] {
        QWidget* shown = window();
        // A hidden window is not grabbed, and the resulting null pixmap makes changed skip the
        // fade.
        m_beforeThemeChange = shown->isVisible() ? shown->grab() : QPixmap();
    });
    connect(m_theme, &ThemeController::changed, this, [this] {
        if (!m_beforeThemeChange.isNull()) {
            CrossFadeOverlay::start(window(), std::move(m_beforeThemeChange));
            // Cleared so that a later changed without a fresh aboutToChange cannot replay an old
            // picture.
            m_beforeThemeChange = QPixmap();
        }
    });
    m_theme->start();
}

}  // namespace veyra
