/*
 * Picks the launch-at-login implementation at compile time; any other platform gets a stub whose
 * every method throws AppError.
 */
#include "platform/system/launch_at_login_factory.h"

#include "platform/system/launch_agent_launch_at_login.h"
#include "platform/system/xdg_launch_at_login.h"

namespace veyra {
namespace {

class UnsupportedLaunchAtLogin : public LaunchAtLogin {
public:
    void setup(const QString&, const QString&) override { fail(); }
    bool isEnabled() const override { fail(); }
    void enable() override { fail(); }
    void disable() override { fail(); }

private:
    // Being [[noreturn]] lets isEnabled() compile without a return statement, since fail() always
    // throws.
    [[noreturn]] static void fail() { throw AppError(QStringLiteral("不支持开机自启")); }
};

}  // namespace

std::unique_ptr<LaunchAtLogin> createLaunchAtLogin() {
#if defined(Q_OS_MACOS)
    return std::make_unique<LaunchAgentLaunchAtLogin>();
#elif defined(Q_OS_LINUX)
    return std::make_unique<XdgLaunchAtLogin>();
#else
    return std::make_unique<UnsupportedLaunchAtLogin>();
#endif
}

}  // namespace veyra
