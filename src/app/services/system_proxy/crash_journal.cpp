#include "services/system_proxy/crash_journal.h"

#include "services/system_proxy/proxy_tool_environment.h"
#include "services/system_proxy/stale_engine.h"
#include "services/system_proxy/system_proxy_backends.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFileName = u"system_proxy_journal.json"_s;

QJsonObject toJson(const CrashJournal::Entry& entry) {
    QJsonObject object;
    if (!entry.backend.isEmpty()) {
        object.insert(u"backend"_s, entry.backend);
        object.insert(u"host"_s, entry.host);
        object.insert(u"port"_s, entry.port);
    }
    if (entry.enginePid) {
        object.insert(u"enginePid"_s, *entry.enginePid);
    }
    return object;
}

CrashJournal::Entry fromJson(const QJsonObject& object) {
    CrashJournal::Entry entry;
    entry.backend = object.value(u"backend"_s).toString();
    entry.host = object.value(u"host"_s).toString();
    entry.port = object.value(u"port"_s).toInt();
    const QJsonValue pid = object.value(u"enginePid"_s);
    if (pid.isDouble()) {
        entry.enginePid = pid.toInteger();
    }
    return entry;
}

}  // namespace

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

CrashJournal::Entry CrashJournal::current() const {
    return read().value_or(Entry{});
}

void CrashJournal::recordProxy(const QString& backend, const QString& host, int port) {
    Entry entry = current();
    entry.backend = backend;
    entry.host = host;
    entry.port = port;
    store(entry);
}

void CrashJournal::clearProxy() {
    Entry entry = current();
    entry.backend.clear();
    entry.host.clear();
    entry.port = 0;
    store(entry);
}

void CrashJournal::recordEnginePid(qint64 pid) {
    Entry entry = current();
    entry.enginePid = pid;
    store(entry);
}

void CrashJournal::clearEnginePid() {
    Entry entry = current();
    entry.enginePid.reset();
    store(entry);
}

void CrashJournal::remove() {
    QFile::remove(filePath());
}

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
    QFile::setPermissions(filePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!written) {
        qWarning().noquote() << u"[tunnel] cannot write the journal "_s % filePath() % u": "_s %
                                    file.errorString();
    }
}

QCoro::Task<void> CrashJournal::recover(QString directory, ProcessLauncher& launcher,
                                        QString searchPath) {
    CrashJournal journal(std::move(directory));
    if (!journal.exists()) {
        co_return;
    }
    const std::optional<Entry> entry = journal.read();
    if (!entry) {
        qWarning().noquote() << u"[tunnel] unreadable journal removed: "_s % journal.filePath();
        journal.remove();
        co_return;
    }
    if (!entry->backend.isEmpty()) {
        ProxyToolEnvironment environment = ProxyToolEnvironment::fromThisSystem();
        if (!searchPath.isEmpty()) {
            environment.searchPath = searchPath;
        }
        std::unique_ptr<SystemProxy> proxy =
            SystemProxyBackends::byName(entry->backend, launcher, environment);
        if (proxy) {
            co_await proxy->clear();
            qInfo().noquote() << u"[tunnel] the last run ended without clearing its system "
                                 u"proxy; cleared through "_s %
                                     entry->backend;
        } else {
            qWarning().noquote() << u"[tunnel] the last run left a system proxy through "_s %
                                        entry->backend % u", which is no longer available"_s;
        }
    }
    if (entry->enginePid) {
        const bool ended = co_await StaleEngine::end(launcher, *entry->enginePid);
        if (ended) {
            qInfo().noquote() << u"[tunnel] ended the engine the last run left (pid "_s %
                                     QString::number(*entry->enginePid) % u')';
        }
    }
    journal.remove();
}

}  // namespace veyra
