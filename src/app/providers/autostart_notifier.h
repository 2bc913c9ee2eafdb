#pragma once

#include "platform/launch_at_login.h"
#include "providers/notifier.h"

#include <memory>

namespace veyra {

// Whether the app starts at login. The state only follows a change the operating system
// accepted.
class AutostartNotifier : public Notifier<bool> {
public:
    // launchAtLogin may be null (unsupported here); every toggle then fails.
    AutostartNotifier(std::shared_ptr<LaunchAtLogin> launchAtLogin, bool initiallyEnabled);

    // Asks for the opposite registration; on success the state flips. A failure is logged
    // ("[autostart] toggle failed: ...") and leaves the state. Answers whether it succeeded.
    bool toggle();

private:
    std::shared_ptr<LaunchAtLogin> m_launchAtLogin;
};

}  // namespace veyra
