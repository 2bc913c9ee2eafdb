/*
 * Drives the application's colour scheme from the theme-mode notifier and, in system mode, from
 * the desktop palette. start() applies the first scheme and then installs an application-wide
 * event filter. Later mode changes go straight to apply(). Palette and theme-change events are
 * gathered into one deferred checkDesktop(). m_applying is raised around every palette write and
 * every desktop read, so the filter ignores changes the controller made itself.
 */
#include "pages/root/theme_controller.h"

#include "components/color_scheme.h"
#include "components/theme.h"
#include "providers/setting_notifiers.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

namespace veyra {

ThemeController::ThemeController(QApplication& app, ThemeModeNotifier& mode, QObject* parent)
    : ThemeController(app, mode, &ThemeController::readDesktopPalette, parent) {}

ThemeController::ThemeController(QApplication& app, ThemeModeNotifier& mode,
                                 DesktopPaletteReader readDesktop, QObject* parent)
    : QObject(parent), m_app(app), m_mode(mode), m_readDesktop(std::move(readDesktop)) {
    // Mode changes that arrive before start() are dropped; start() reads the mode itself.
    watchChanges(&m_mode, this, [this] {
        if (m_started) {
            apply(resolveDark());
        }
    });
}

ThemeController::~ThemeController() {
    m_app.removeEventFilter(this);
}

void ThemeController::start() {
    if (m_started) {
        return;
    }
    m_started = true;
    const bool dark = resolveDark();
    m_applying = true;
    // The scheme is applied here directly rather than through apply(), so the first look emits
    // neither aboutToChange nor changed.
    Theme::applyScheme(m_app, ColorScheme::fromSeed(QColor::fromRgba(Theme::kSeedColor), dark));
    m_applying = false;
    m_dark = dark;
    ++m_applyCount;
    m_app.installEventFilter(this);
}

QPalette ThemeController::readDesktopPalette(QApplication& app) {
    const QPalette own = app.palette();
    // An empty palette resolves every role against the platform's.
    app.setPalette(QPalette());
    QPalette desktop = app.palette();
    app.setPalette(own);
    return desktop;
}

bool ThemeController::resolveDark() {
    const ThemeMode mode = m_mode.state();
    if (mode != ThemeMode::system) {
        return mode == ThemeMode::dark;
    }
    // The reader may swap the application's palette and back; the flag keeps the palette events
    // this causes from scheduling another check.
    m_applying = true;
    const QPalette desktop = m_readDesktop(m_app);
    m_applying = false;
    return Theme::resolvesToDark(mode, desktop);
}

void ThemeController::apply(bool dark) {
    // The stylesheet and palette are set again even for the same darkness: reading the desktop
    // may have touched the application's palette.
    const bool visible = dark != m_dark;
    if (visible) {
        Q_EMIT aboutToChange();
    }
    m_applying = true;
    Theme::applyScheme(m_app, ColorScheme::fromSeed(QColor::fromRgba(Theme::kSeedColor), dark));
    m_applying = false;
    m_dark = dark;
    ++m_applyCount;
    if (visible) {
        Q_EMIT changed();
    }
}

void ThemeController::checkDesktop() {
    m_checkPending = false;
    if (m_mode.state() != ThemeMode::system) {
        return;
    }
    const bool dark = resolveDark();
    // Only a flip between light and dark reapplies the scheme. A desktop notice that keeps the
    // same darkness changes nothing.
    if (dark != m_dark) {
        apply(dark);
    }
}

bool ThemeController::eventFilter(QObject* watched, QEvent* event) {
    const bool desktopChange =
        (event->type() == QEvent::ApplicationPaletteChange && watched == &m_app) ||
        (event->type() == QEvent::ThemeChange && qobject_cast<QWindow*>(watched) != nullptr);
    if (desktopChange && !m_applying && !m_checkPending) {
        // One look at the desktop per burst of notifications (one per window, and the palette).
        m_checkPending = true;
        // The zero-delay timer runs once the current events are handled, so a burst gives one
        // check. checkDesktop clears m_checkPending for the next burst.
        QTimer::singleShot(0, this, [this] { checkDesktop(); });
    }
    // Returns false, so every event still reaches its own target.
    return false;
}

}  // namespace veyra
