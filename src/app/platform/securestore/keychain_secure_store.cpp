#include "platform/securestore/keychain_secure_store.h"

#include <QCoroSignal>
#include <QJsonArray>
#include <QJsonDocument>

#include <qt6keychain/keychain.h>

#include <memory>

namespace veyra {
namespace {

// A job the store owns itself; autoDelete would free it while its result is still read.
template <typename JobType>
std::unique_ptr<JobType> makeJob(const QString& service, const QString& key) {
    auto job = std::make_unique<JobType>(service);
    job->setAutoDelete(false);
    // Secrets only ever go to the operating system's store, never to a plain-text file.
    job->setInsecureFallback(false);
    job->setKey(key);
    // QtKeychain 0.13 gives no control over the macOS item attributes: it cannot ask for
    // "readable only while unlocked", "not synchronised" or the data-protection keychain, so
    // the Keychain's defaults for a generic password apply there (a login-keychain item that
    // is not synchronised).
    return job;
}

// Starts the job and completes when it has finished. The wait is set up before the start, so
// a job that finishes at once is not missed.
QCoro::Task<> run(QKeychain::Job* job) {
    auto finished = qCoro(job, &QKeychain::Job::finished);
    job->start();
    co_await finished;
}

QString reason(const QKeychain::Job& job) {
    switch (job.error()) {
        case QKeychain::NoBackendAvailable:
            return QStringLiteral("系统密钥服务不可用");
        case QKeychain::AccessDenied:
        case QKeychain::AccessDeniedByUser:
            return QStringLiteral("没有访问系统密钥服务的权限");
        default:
            return QStringLiteral("系统密钥服务出错");
    }
}

QStringList decodeIndex(const QString& text) {
    QStringList keys;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    for (const QJsonValue& element : document.array()) {
        if (element.isString()) {
            keys.append(element.toString());
        }
    }
    return keys;
}

}  // namespace

KeychainSecureStore::KeychainSecureStore(QString service, QStringList alwaysRemovedKeys)
    : m_service(std::move(service)), m_alwaysRemovedKeys(std::move(alwaysRemovedKeys)) {}

QString KeychainSecureStore::indexKey() {
    return QStringLiteral("nimbo_secure_key_index");
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::read(QString key) {
    const std::optional<QString> value = co_await readEntry(key);
    co_return value;
}

QCoro::Task<> KeychainSecureStore::write(QString key, QString value) {
    // Indexed first, so no entry can exist that a later removeAll() would not know about.
    co_await addToIndex(key);
    co_await writeEntry(key, value);
}

QCoro::Task<> KeychainSecureStore::remove(QString key) {
    co_await removeEntry(key);
}

QCoro::Task<> KeychainSecureStore::removeAll() {
    QStringList keys = co_await loadIndex();
    for (const QString& key : std::as_const(m_alwaysRemovedKeys)) {
        if (!keys.contains(key)) {
            keys.append(key);
        }
    }
    std::optional<SecureStoreError> firstFailure;
    for (const QString& key : std::as_const(keys)) {
        try {
            co_await removeEntry(key);
        } catch (const SecureStoreError& error) {
            if (!firstFailure) {
                firstFailure = error;
            }
        }
    }
    if (firstFailure) {
        throw *firstFailure;
    }
    co_await removeEntry(indexKey());
    m_index = QStringList();
}

QCoro::Task<std::optional<QString>> KeychainSecureStore::readEntry(QString key) {
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound) {
        co_return std::nullopt;
    }
    if (job->error() != QKeychain::NoError) {
        throw SecureStoreError(u"无法读取安全存储：" % reason(*job));
    }
    co_return job->textData();
}

QCoro::Task<> KeychainSecureStore::writeEntry(QString key, QString value) {
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError) {
        throw SecureStoreError(u"无法写入安全存储：" % reason(*job));
    }
}

QCoro::Task<> KeychainSecureStore::removeEntry(QString key) {
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        throw SecureStoreError(u"无法删除安全存储中的内容：" % reason(*job));
    }
}

QCoro::Task<> KeychainSecureStore::addToIndex(QString key) {
    const QStringList index = co_await loadIndex();
    if (index.contains(key)) {
        co_return;
    }
    // The cache takes the key before the write is awaited, so writes that overlap all end up
    // in the index: the keychain runs its jobs in the order they were started.
    m_index->append(key);
    const QJsonDocument document(QJsonArray::fromStringList(*m_index));
    try {
        co_await writeEntry(indexKey(), QString::fromUtf8(document.toJson(QJsonDocument::Compact)));
    } catch (const SecureStoreError&) {
        // What the store holds is unknown now; read it again next time.
        m_index.reset();
        throw;
    }
}

QCoro::Task<QStringList> KeychainSecureStore::loadIndex() {
    // QCoro's co_return moves from an lvalue it is given, so members are returned as copies.
    if (m_index) {
        co_return QStringList(*m_index);
    }
    const std::optional<QString> stored = co_await readEntry(indexKey());
    const QStringList keys = stored ? decodeIndex(*stored) : QStringList();
    // Another call may have filled the cache while this one waited; keep both.
    if (!m_index) {
        m_index = keys;
    } else {
        for (const QString& key : keys) {
            if (!m_index->contains(key)) {
                m_index->append(key);
            }
        }
    }
    co_return QStringList(*m_index);
}

}  // namespace veyra
