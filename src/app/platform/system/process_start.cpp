#include "platform/system/process_start.h"

#include <QCoroSignal>

namespace veyra {

// A start can fail inside start() already, so the failure is watched from before it. The state
// is read afresh after every wait: signals resume the coroutine only on a later turn of the
// event loop.
QCoro::Task<bool> startProcess(QProcess& process, const QString& program,
                               const QStringList& arguments) {
    bool failedToStart = false;
    const auto watch = QObject::connect(&process, &QProcess::errorOccurred, &process,
                                        [&failedToStart](QProcess::ProcessError error) {
                                            if (error == QProcess::FailedToStart) {
                                                failedToStart = true;
                                            }
                                        });
    process.start(program, arguments, QIODevice::ReadOnly);
    while (process.state() == QProcess::Starting) {
        co_await qCoro(&process, &QProcess::stateChanged);
    }
    QObject::disconnect(watch);
    co_return !failedToStart;
}

}  // namespace veyra
