#pragma once

#include <QCoroTask>

namespace veyra {

class ProcessLauncher;

// An engine left running by a run of the app that was killed. Its pid may since have been given
// to another program, so it is ended only while that pid still runs a program named sing-box.
class StaleEngine {
public:
    static QCoro::Task<bool> runsSingBox(ProcessLauncher& launcher, qint64 pid);

    // Asks the engine to end, then kills it after a short wait. True when it was ended.
    static QCoro::Task<bool> end(ProcessLauncher& launcher, qint64 pid);
};

}  // namespace veyra
