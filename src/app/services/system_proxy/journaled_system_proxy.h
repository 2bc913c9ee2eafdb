#pragma once

#include "services/system_proxy/crash_journal.h"
#include "services/system_proxy/restorable_system_proxy.h"
#include "services/system_proxy/turn_queue.h"

#include <memory>

namespace veyra {

class ProcessLauncher;
struct ProxyToolEnvironment;

// The system proxy the app uses: one backend, chosen once. Before the first apply it reads the
// settings in force and records them, with what it is about to set, in the crash journal; clear
// puts those settings back and forgets the record. Calls run one at a time, in call order.
class JournaledSystemProxy : public SystemProxy {
public:
    JournaledSystemProxy(QString backendName, std::unique_ptr<RestorableSystemProxy> backend,
                         CrashJournal journal);

    // The backend that fits this system, journaled in the given directory (empty: app data).
    static std::unique_ptr<JournaledSystemProxy> forSystem(ProcessLauncher& launcher,
                                                           const ProxyToolEnvironment& environment,
                                                           QString journalDirectory = {});

    QCoro::Task<void> apply(QString host, int port) override;
    // Does nothing when nothing has been applied since the last clear: the settings in force are
    // then the user's own.
    QCoro::Task<void> clear() override;

    const QString& backendName() const { return m_backendName; }

private:
    QString m_backendName;
    std::unique_ptr<RestorableSystemProxy> m_backend;
    CrashJournal m_journal;
    TurnQueue m_turns;
    bool m_applied = false;
    std::optional<QJsonObject> m_previousSettings;  // none: not known, clear switches off
};

}  // namespace veyra
