/*
 * Keeps the launch-at-login state in fields. setup() records the name and path and marks the
 * object set up; every other call passes through check() first. Injected failures are kept as a
 * set of operation numbers.
 */
#include "platform/memory/memory_launch_at_login.h"

namespace veyra {

void MemoryLaunchAtLogin::setup(const QString& appName, const QString& executablePath) {
    // setup() checks only its own injected failure, not m_setUp, so it can run again. A failed
    // setup leaves the earlier values in place.
    if (m_failing.contains(static_cast<int>(Operation::Setup))) {
        throw AppError(QStringLiteral("开机自启设置失败"));
    }
    m_appName = appName;
    m_executablePath = executablePath;
    m_setUp = true;
}

bool MemoryLaunchAtLogin::isEnabled() const {
    check(Operation::IsEnabled);
    return m_enabled;
}

void MemoryLaunchAtLogin::enable() {
    check(Operation::Enable);
    m_enabled = true;
}

void MemoryLaunchAtLogin::disable() {
    check(Operation::Disable);
    m_enabled = false;
}

void MemoryLaunchAtLogin::setFailing(Operation operation, bool failing) {
    if (failing) {
        m_failing.insert(static_cast<int>(operation));
    } else {
        m_failing.remove(static_cast<int>(operation));
    }
}

void MemoryLaunchAtLogin::check(Operation operation) const {
    // The not-set-up error comes first: enable() before setup() throws it even while Enable is set
    // to fail.
    if (!m_setUp) {
        throw AppError(QStringLiteral("开机自启尚未初始化"));
    }
    if (m_failing.contains(static_cast<int>(operation))) {
        throw AppError(QStringLiteral("开机自启设置失败"));
    }
}

}  // namespace veyra
