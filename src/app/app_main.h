#pragma once

#include "platform/platform.h"
#include "startup/startup.h"

#include <QCoroTask>

class QWidget;

namespace veyra {

// The app library's entry, started by the host once the platform facilities are registered.
// Runs the startup sequence (the window is shown before the remote configuration loads), then
// puts the root page into window. The state container lives until the application object ends.
// Never throws: a failure prints one console line and puts a page with the reason and "退出"
// into the window.
QCoro::Task<> appMain(Platform platform, QWidget* window, StartupOptions options = {});

}  // namespace veyra
