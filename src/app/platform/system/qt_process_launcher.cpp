#include "platform/system/qt_process_launcher.h"

#include "core/error.h"
#include "platform/system/process_start.h"
#include "platform/system/qt_child_process.h"

#include <QCoroSignal>

namespace veyra {

std::unique_ptr<ChildProcess> QtProcessLauncher::create() {
    return std::make_unique<QtChildProcess>();
}

QCoro::Task<ProcessResult> QtProcessLauncher::run(QString program, QStringList arguments,
                                                  std::chrono::milliseconds timeout) {
    QProcess process;
    QtChildProcess::bindLifetimeToParent(process);
    const bool started = co_await startProcess(process, program, arguments);
    if (!started) {
        throw AppError(u"无法启动程序：" % program);
    }
    // Signals resume a waiting coroutine only on a later turn of the event loop, so a command
    // that has already ended is recognised by its state rather than by waiting for finished.
    bool finishedInTime = process.state() == QProcess::NotRunning;
    if (!finishedInTime) {
        const auto finished = co_await qCoro(&process, &QProcess::finished, timeout);
        finishedInTime = finished.has_value();
    }
    if (!finishedInTime) {
        process.kill();
        if (process.state() != QProcess::NotRunning) {
            co_await qCoro(&process, &QProcess::finished, std::chrono::seconds(5));
        }
        throw AppError(u"程序运行超时：" % program);
    }
    ProcessResult result;
    result.exitCode = process.exitCode();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.stdoutText = process.readAllStandardOutput();
    result.stderrText = process.readAllStandardError();
    co_return result;
}

}  // namespace veyra
