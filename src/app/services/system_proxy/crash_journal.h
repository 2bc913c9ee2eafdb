#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace veyra {

class ProcessLauncher;

// A small file in the data directory that says which proxy backend changed the system settings
// and which engine process runs. It exists only while something of ours is set, so a journal
// found at start-up means the previous run was killed: its proxy and engine are undone then.
class CrashJournal {
public:
    struct Entry {
        QString backend;  // the backend's name (SystemProxyBackends); empty: no proxy set
        QString host;
        int port = 0;
        std::optional<qint64> enginePid;

        bool isEmpty() const { return backend.isEmpty() && !enginePid; }
    };

    // An empty directory means the application's data directory.
    explicit CrashJournal(QString directory = {});

    QString filePath() const;
    bool exists() const;
    // Nothing when there is no journal or it cannot be read.
    std::optional<Entry> read() const;

    // Written before the first change to the system settings.
    void recordProxy(const QString& backend, const QString& host, int port);
    void clearProxy();
    void recordEnginePid(qint64 pid);
    void clearEnginePid();
    void remove();

    // Undoes what a killed run left behind: clears the recorded proxy through the same backend,
    // ends a recorded engine that still runs a program named sing-box, then removes the journal.
    // `searchPath` is where the backend's tools are looked for (empty: this process's PATH).
    static QCoro::Task<void> recover(QString directory, ProcessLauncher& launcher,
                                     QString searchPath = {});

private:
    Entry current() const;
    // Writes the entry, or removes the file when nothing is left to undo.
    void store(const Entry& entry) const;

    QString m_directory;
};

}  // namespace veyra
