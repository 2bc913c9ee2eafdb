#pragma once

#include "services/system_proxy/process_identity.h"

#include <QCoroTask>

namespace veyra {

// An engine left running by a run of the app that was killed. Its pid may since have been given
// to another program, so it is ended only while that pid still runs the same executable, started
// at the same moment, as when it was recorded.
class StaleEngine {
public:
    static bool stillRuns(const ProcessIdentity& recorded);

    // Asks the engine to end, then kills it after a short wait. True when it was ended.
    static QCoro::Task<bool> end(ProcessIdentity recorded);
};

}  // namespace veyra
