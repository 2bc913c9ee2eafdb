#pragma once

#include "platform/child_process.h"

namespace veyra {

// Starts QtChildProcess objects, and short commands on QProcess.
class QtProcessLauncher : public ProcessLauncher {
public:
    std::unique_ptr<ChildProcess> create() override;
    QCoro::Task<ProcessResult> run(QString program, QStringList arguments,
                                   std::chrono::milliseconds timeout) override;
};

}  // namespace veyra
