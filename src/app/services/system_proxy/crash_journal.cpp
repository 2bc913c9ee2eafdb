/*
 * Keeps a CrashJournal::Entry as a JSON file and uses it at start-up to undo what a killed run
 * left behind. Every record and clear method reads the current entry, changes only its proxy half
 * or only its engine half, and stores the whole. This way the two halves are tracked
 * independently, and store deletes the file once both are empty. The static coroutine recover
 * reads the journal, puts back or switches off the proxy through the named backend, and ends the
 * engine only when its identity is fully known. It then removes the journal and, last, any
 * leftover engine documents.
 */
#include "services/system_proxy/crash_journal.h"

#include "services/system_proxy/stale_engine.h"
#include "services/system_proxy/system_proxy_backends.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFileName = u"system_proxy_journal.json"_s;

// Writes only the halves that are set: proxy keys only when there is a backend, engine keys only
// when there is a pid. An engine-only entry therefore has no "backend" key, and fromJson reads it
// back with an empty backend.
QJsonObject toJson(const CrashJournal::Entry& entry) {
    QJsonObject object;
    if (!entry.backend.isEmpty()) {
        object.insert(u"backend"_s, entry.backend);
        object.insert(u"host"_s, entry.host);
        object.insert(u"port"_s, entry.port);
        if (entry.previousSettings) {
            object.insert(u"previousSettings"_s, *entry.previousSettings);
        }
    }
    if (entry.enginePid) {
        object.insert(u"enginePid"_s, *entry.enginePid);
        if (!entry.engineExecutable.isEmpty()) {
            object.insert(u"engineExecutable"_s, entry.engineExecutable);
        }
        if (entry.engineStartTime) {
            object.insert(u"engineStartTime"_s, *entry.engineStartTime);
        }
    }
    return object;
}

// Nothing unless the value is a JSON number; a pid stored as the string "123" reads as missing.
// QJsonValue keeps every number as a double, hence the isDouble check.
std::optional<qint64> integerIn(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (!value.isDouble()) {
        return std::nullopt;
    }
    return value.toInteger();
}

// Missing or mistyped keys become defaults: empty strings, port 0, no previous settings, no pid
// and no start time.
CrashJournal::Entry fromJson(const QJsonObject& object) {
    CrashJournal::Entry entry;
    entry.backend = object.value(u"backend"_s).toString();
    entry.host = object.value(u"host"_s).toString();
    entry.port = object.value(u"port"_s).toInt();
    const QJsonValue previous = object.value(u"previousSettings"_s);
    if (previous.isObject()) {
        entry.previousSettings = previous.toObject();
    }
    entry.enginePid = integerIn(object, u"enginePid"_s);
    entry.engineExecutable = object.value(u"engineExecutable"_s).toString();
    entry.engineStartTime = integerIn(object, u"engineStartTime"_s);
    return entry;
}

// Takes the entry by value so that it lives in the coroutine frame across each co_await. When
// byName finds no usable backend, only the warning is left; recover still removes the journal
// afterwards.
QCoro::Task<void> undoProxy(CrashJournal::Entry entry, ProcessLauncher& launcher,
                            ProxyToolEnvironment tools) {
    std::unique_ptr<RestorableSystemProxy> proxy =
        SystemProxyBackends::byName(entry.backend, launcher, tools);
    if (!proxy) {
        qWarning().noquote() << u"[tunnel] the last run left a system proxy through "_s %
                                    entry.backend % u", which is no longer available"_s;
        co_return;
    }
    // Known earlier settings are put back; otherwise the proxy is simply switched off.
    if (entry.previousSettings) {
        co_await proxy->restore(*entry.previousSettings);
    } else {
        co_await proxy->clear();
    }
    qInfo().noquote() << u"[tunnel] the last run ended without taking back its system proxy; "_s %
                             (entry.previousSettings ? u"restored"_s : u"switched off"_s) %
                             u" through "_s % entry.backend;
}

// Dereferences enginePid, so recover calls this only when a pid is recorded.
QCoro::Task<void> endEngine(CrashJournal::Entry entry) {
    const QString pid = QString::number(*entry.enginePid);
    const std::optional<ProcessIdentity> engine = entry.engine();
    if (!engine) {
        // Older journals hold only the pid, which another program may have by now.
        qInfo().noquote() << u"[tunnel] the engine the last run left (pid "_s % pid %
                                 u") cannot be told from a later process; it is left alone"_s;
        co_return;
    }
    // Logs only when StaleEngine::end reports success; a false result passes silently.
    if (co_await StaleEngine::end(*engine)) {
        qInfo().noquote() << u"[tunnel] ended the engine the last run left (pid "_s % pid % u')';
    }
}

void removeEngineDocuments(const QStringList& paths) {
    for (const QString& path : paths) {
        // Only a file: whatever else has that name is not ours.
        if (!QFileInfo(path).isFile()) {
            continue;
        }
        if (QFile::remove(path)) {
            qInfo().noquote() << u"[tunnel] removed the engine document the last run left: "_s %
                                     path;
        } else {
            qWarning().noquote()
                << u"[tunnel] cannot remove the engine document the last run left: "_s % path;
        }
    }
}

}  // namespace

// All three fields are required, so a pid recorded without an executable or a start time gives
// nothing and the process is left alone.
std::optional<ProcessIdentity> CrashJournal::Entry::engine() const {
    if (!enginePid || engineExecutable.isEmpty() || !engineStartTime) {
        return std::nullopt;
    }
    return ProcessIdentity{*enginePid, engineExecutable, *engineStartTime};
}

CrashJournal::CrashJournal(QString directory) : m_directory(std::move(directory)) {
    if (m_directory.isEmpty()) {
        m_directory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    }
}

QString CrashJournal::filePath() const {
    return QDir(m_directory).filePath(kFileName);
}

bool CrashJournal::exists() const {
    return QFile::exists(filePath());
}

// Nothing when the file cannot be opened, or when its content is not a JSON object, malformed JSON
// included.
std::optional<CrashJournal::Entry> CrashJournal::read() const {
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject()) {
        return std::nullopt;
    }
    return fromJson(document.object());
}

// An unreadable journal counts as empty, so the next record or clear overwrites it with just the
// new half.
CrashJournal::Entry CrashJournal::current() const {
    return read().value_or(Entry{});
}

// Replaces the proxy half and keeps whatever engine half is already stored.
void CrashJournal::recordProxy(const QString& backend, const QString& host, int port,
                               const std::optional<QJsonObject>& previousSettings) {
    Entry entry = current();
    entry.backend = backend;
    entry.host = host;
    entry.port = port;
    entry.previousSettings = previousSettings;
    store(entry);
}

void CrashJournal::clearProxy() {
    Entry entry = current();
    entry.backend.clear();
    entry.host.clear();
    entry.port = 0;
    entry.previousSettings.reset();
    store(entry);
}

// When ProcessIdentity::of fails, the executable is left empty and the start time unset, so
// engine() later returns nothing for this pid.
void CrashJournal::recordEnginePid(qint64 pid) {
    Entry entry = current();
    entry.enginePid = pid;
    // Without these the pid alone is kept, and a later start leaves that process alone.
    const std::optional<ProcessIdentity> engine = ProcessIdentity::of(pid);
    entry.engineExecutable = engine ? engine->executable : QString();
    entry.engineStartTime = engine ? std::optional<qint64>(engine->startTime) : std::nullopt;
    store(entry);
}

void CrashJournal::clearEnginePid() {
    Entry entry = current();
    entry.enginePid.reset();
    entry.engineExecutable.clear();
    entry.engineStartTime.reset();
    store(entry);
}

void CrashJournal::remove() {
    QFile::remove(filePath());
}

// Each write rereads nothing; callers pass the full entry they built from current().
void CrashJournal::store(const Entry& entry) const {
    if (entry.isEmpty()) {
        QFile::remove(filePath());
        return;
    }
    // Written whole or not at all: a half-written journal would hide what needs undoing.
    QDir().mkpath(m_directory);
    QSaveFile file(filePath());
    const bool written = file.open(QIODevice::WriteOnly) &&
                         file.write(QJsonDocument(toJson(entry)).toJson()) >= 0 && file.commit();
    // Restricts the journal to its owner; this runs whether or not the write succeeded.
    QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!written) {
        qWarning().noquote() << u"[tunnel] cannot write the journal "_s % filePath() % u": "_s %
                                    file.errorString();
    }
}

// A journal that exists but cannot be read is only logged and then removed, so nothing is undone
// for it.
QCoro::Task<void> CrashJournal::recover(QString directory, ProcessLauncher& launcher,
                                        std::optional<ProxyToolEnvironment> tools,
                                        QStringList engineDocuments) {
    CrashJournal journal(std::move(directory));
    if (journal.exists()) {
        const std::optional<Entry> entry = journal.read();
        if (!entry) {
            qWarning().noquote() << u"[tunnel] unreadable journal removed: "_s % journal.filePath();
        } else {
            if (!entry->backend.isEmpty()) {
                co_await undoProxy(*entry, launcher,
                                   tools.value_or(ProxyToolEnvironment::fromThisSystem()));
            }
            if (entry->enginePid) {
                co_await endEngine(*entry);
            }
        }
        // Removed even when the backend was missing or the undo steps failed, so the same journal
        // is never replayed.
        journal.remove();
    }
    // Last, so that a leftover engine has been ended first.
    removeEngineDocuments(engineDocuments);
}

}  // namespace veyra
