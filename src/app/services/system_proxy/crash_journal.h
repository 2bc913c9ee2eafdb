#pragma once

#include "services/system_proxy/process_identity.h"
#include "services/system_proxy/proxy_tool_environment.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace veyra {

class ProcessLauncher;

// A small file in the data directory that says which proxy backend changed the system settings,
// what they were before, and which engine process runs. It exists only while something of ours
// is set, so a journal found at start-up means the previous run was killed: its proxy and engine
// are undone then. Every field may be missing, as in journals written by older versions.
class CrashJournal {
public:
    struct Entry {
        QString backend;  // the backend's name (SystemProxyBackends); empty: no proxy set
        QString host;
        int port = 0;
        // The backend's settings from before ours (RestorableSystemProxy::readSettings). None:
        // not known, and the proxy is switched off instead.
        std::optional<QJsonObject> previousSettings;
        std::optional<qint64> enginePid;
        QString engineExecutable;  // empty when the engine could not be inspected
        std::optional<qint64> engineStartTime;

        bool isEmpty() const { return backend.isEmpty() && !enginePid; }
        // The recorded engine, when enough is known to tell it from a later user of its pid.
        std::optional<ProcessIdentity> engine() const;
    };

    // An empty directory means the application's data directory.
    explicit CrashJournal(QString directory = {});

    QString filePath() const;
    bool exists() const;
    // Nothing when there is no journal or it cannot be read.
    std::optional<Entry> read() const;

    // Written before the first change to the system settings.
    void recordProxy(const QString& backend, const QString& host, int port,
                     const std::optional<QJsonObject>& previousSettings = std::nullopt);
    void clearProxy();
    // Records the engine's pid with its executable and start time, read from the system now.
    void recordEnginePid(qint64 pid);
    void clearEnginePid();
    void remove();

    // Undoes what a killed run left behind: puts back the recorded proxy settings (or switches
    // the proxy off when they are not known) through the same backend, ends a recorded engine
    // that is provably still the same process, then removes the journal. `tools` says where the
    // backend's tools are (none: this system's). Any of `engineDocuments` still there is
    // removed too, journal or not: it holds node credentials and the control secret, and a run
    // can be killed before its engine is journaled.
    static QCoro::Task<void> recover(QString directory, ProcessLauncher& launcher,
                                     std::optional<ProxyToolEnvironment> tools = std::nullopt,
                                     QStringList engineDocuments = {});

private:
    Entry current() const;
    // Writes the entry, or removes the file when nothing is left to undo.
    void store(const Entry& entry) const;

    QString m_directory;
};

}  // namespace veyra
