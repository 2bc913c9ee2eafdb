/*
 * Shared by the proxy backends: runs a tool and turns a crash or nonzero exit into an AppError
 * naming the tool's file name, its exit code and its trimmed standard error, and gives any caught
 * exception as text for a log line.
 */
#include "services/system_proxy/proxy_command.h"

#include "core/error.h"
#include "platform/child_process.h"

#include <QFileInfo>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

QCoro::Task<QByteArray> runProxyTool(ProcessLauncher& launcher, QString toolPath,
                                     QStringList arguments) {
    const ProcessResult result = co_await launcher.run(toolPath, arguments, kProxyCommandLimit);
    // A crash counts as failure even if the exit code reads 0.
    if (result.crashed || result.exitCode != 0) {
        const QString tool = QFileInfo(toolPath).fileName();
        const QString reason = QString::fromUtf8(result.stderrText).trimmed();
        // The reason part is added only when standard error held more than whitespace.
        throw AppError(tool % u" 退出码 "_s % QString::number(result.exitCode) %
                       (reason.isEmpty() ? QString() : u"："_s % reason));
    }
    co_return result.stdoutText;
}

QString describeFailure(const std::exception& error) {
    // An AppError's own message is preferred over what().
    if (const auto* appError = dynamic_cast<const AppError*>(&error)) {
        return appError->message();
    }
    return QString::fromUtf8(error.what());
}

}  // namespace veyra
