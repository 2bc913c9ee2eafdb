#pragma once

#include "platform/launch_at_login.h"

#include <QSet>

namespace veyra {

// Launch at login held in memory. Like the real ones, every call but setup() fails until
// setup() has run; failures can be injected per operation.
class MemoryLaunchAtLogin : public LaunchAtLogin {
public:
    enum class Operation { Setup, IsEnabled, Enable, Disable };

    void setup(const QString& appName, const QString& executablePath) override;
    bool isEnabled() const override;
    void enable() override;
    void disable() override;

    void setFailing(Operation operation, bool failing);
    // The registration as the operating system would hold it, bypassing setup and failures.
    void setEnabledState(bool enabled) { m_enabled = enabled; }
    bool enabledState() const { return m_enabled; }
    bool isSetUp() const { return m_setUp; }
    const QString& appName() const { return m_appName; }
    const QString& executablePath() const { return m_executablePath; }

private:
    void check(Operation operation) const;

    QSet<int> m_failing;
    bool m_setUp = false;
    bool m_enabled = false;
    QString m_appName;
    QString m_executablePath;
};

}  // namespace veyra
