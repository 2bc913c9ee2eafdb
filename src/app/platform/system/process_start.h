#pragma once

#include <QCoroTask>
#include <QProcess>

namespace veyra {

// Starts the program and waits until it has left the Starting state; true when it started (it
// may have ended again since).
QCoro::Task<bool> startProcess(QProcess& process, const QString& program,
                               const QStringList& arguments);

}  // namespace veyra
