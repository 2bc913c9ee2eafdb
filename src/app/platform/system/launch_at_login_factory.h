#pragma once

#include "platform/launch_at_login.h"

#include <memory>

namespace veyra {

// The launch-at-login facility of this operating system: an XDG autostart entry on Linux, a
// LaunchAgent on macOS, and elsewhere one whose every call fails with "不支持开机自启".
std::unique_ptr<LaunchAtLogin> createLaunchAtLogin();

}  // namespace veyra
