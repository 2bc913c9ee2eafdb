#pragma once

#include "services/system_proxy/crash_journal.h"
#include "services/system_proxy/system_proxy.h"
#include "services/system_proxy/turn_queue.h"

#include <memory>

namespace veyra {

class ProcessLauncher;
struct ProxyToolEnvironment;

// The system proxy the app uses: one backend, chosen once, whose changes are recorded in the
// crash journal before they are made and forgotten once they have been undone.
class JournaledSystemProxy : public SystemProxy {
public:
    JournaledSystemProxy(QString backendName, std::unique_ptr<SystemProxy> backend,
                         CrashJournal journal);

    // The backend that fits this system, journaled in the given directory (empty: app data).
    static std::unique_ptr<JournaledSystemProxy> forSystem(ProcessLauncher& launcher,
                                                           const ProxyToolEnvironment& environment,
                                                           QString journalDirectory = {});

    QCoro::Task<void> apply(QString host, int port) override;
    QCoro::Task<void> clear() override;

    const QString& backendName() const { return m_backendName; }

private:
    QString m_backendName;
    std::unique_ptr<SystemProxy> m_backend;
    CrashJournal m_journal;
    TurnQueue m_turns;
};

}  // namespace veyra
