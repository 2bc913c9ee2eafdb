/*
 * Turns launch at login on or off through the platform facility. The notifier's boolean state
 * changes only after that call returns without throwing, so the state always matches what the
 * operating system last accepted.
 */
#include "providers/autostart_notifier.h"

#include <QDebug>

#include <optional>
#include <utility>

namespace veyra {

AutostartNotifier::AutostartNotifier(std::shared_ptr<LaunchAtLogin> launchAtLogin,
                                     bool initiallyEnabled)
    : Notifier(initiallyEnabled), m_launchAtLogin(std::move(launchAtLogin)) {}

bool AutostartNotifier::toggle() {
    // The target is taken from the state before any call, so a failed attempt leaves the state as
    // it was.
    const bool enable = !state();
    std::optional<QString> failure;
    try {
        if (!m_launchAtLogin) {
            // Thrown rather than returned, so a missing facility is logged and answered false like
            // any other failure.
            throw AppError(QStringLiteral("launch at login is not available"));
        }
        if (enable) {
            m_launchAtLogin->enable();
        } else {
            m_launchAtLogin->disable();
        }
    } catch (const AppError& error) {
        failure = error.message();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure) {
        qWarning().noquote() << QStringLiteral("[autostart] toggle failed: ") + *failure;
        return false;
    }
    setState(enable);
    return true;
}

}  // namespace veyra
