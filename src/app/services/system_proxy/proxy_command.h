#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <exception>

namespace veyra {

class ProcessLauncher;

// Longest one proxy tool may run before it is killed and counted as failed.
inline constexpr std::chrono::seconds kProxyCommandLimit{15};

// Runs a proxy tool to its end and returns its standard output; throws AppError when it cannot
// run or ends unsuccessfully.
QCoro::Task<QByteArray> runProxyTool(ProcessLauncher& launcher, QString toolPath,
                                     QStringList arguments);

// The text of a caught failure for a log line.
QString describeFailure(const std::exception& error);

}  // namespace veyra
