#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace veyra {

class AppContainer;

// Shows the panel's announcement over the shell once per run: not when there is none, not
// after the user dismissed it (the flag lives in memory only), not once the shell is gone.
// Never throws; the shell works without it.
QCoro::Task<> runAnnouncementStep(QPointer<QWidget> shell, AppContainer& container);

}  // namespace veyra
