#pragma once

#include <QCoroTask>

#include <functional>

namespace veyra {

class AppContainer;
class TrayService;

// Ends the app the careful way: a live tunnel is disconnected (which stops the engine and clears
// the system proxy) and waited for, the tray icon is removed, the window destroyed, background
// requests are let finish, and only then exitProcess(0) runs. Callers pass
// QCoreApplication::exit.
QCoro::Task<> runQuitSequence(AppContainer& container, TrayService& tray,
                              std::function<void(int)> exitProcess);

}  // namespace veyra
