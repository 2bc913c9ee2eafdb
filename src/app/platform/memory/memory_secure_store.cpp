/*
 * Keeps entries in a QMap and logs every call in m_calls. Before an operation touches the entries,
 * enter() throws SecureStoreError if that operation is set to always fail or still has failures
 * queued. Failures can be queued per operation with failNext, or made permanent with
 * setAlwaysFailing and setAllFailing.
 */
#include "platform/memory/memory_secure_store.h"

namespace veyra {

QCoro::Task<std::optional<QString>> MemorySecureStore::read(QString key) {
    enter(Operation::Read, u"read " % key);
    co_return value(key);
}

QCoro::Task<> MemorySecureStore::write(QString key, QString value) {
    enter(Operation::Write, u"write " % key);
    m_entries.insert(key, value);
    co_return;
}

QCoro::Task<> MemorySecureStore::remove(QString key) {
    enter(Operation::Remove, u"remove " % key);
    m_entries.remove(key);
    co_return;
}

QCoro::Task<> MemorySecureStore::removeAll() {
    enter(Operation::RemoveAll, QStringLiteral("removeAll"));
    m_entries.clear();
    co_return;
}

void MemorySecureStore::failNext(Operation operation, int count) {
    // Counts add up: failNext(Write, 1) called twice makes the next two writes fail.
    m_pendingFailures[operation] += count;
}

void MemorySecureStore::setAlwaysFailing(Operation operation, bool failing) {
    m_alwaysFailing[operation] = failing;
}

void MemorySecureStore::setAllFailing(bool failing) {
    for (const auto operation :
         {Operation::Read, Operation::Write, Operation::Remove, Operation::RemoveAll}) {
        setAlwaysFailing(operation, failing);
    }
}

std::optional<QString> MemorySecureStore::value(const QString& key) const {
    const auto found = m_entries.constFind(key);
    if (found == m_entries.constEnd()) {
        return std::nullopt;
    }
    return found.value();
}

void MemorySecureStore::enter(Operation operation, const QString& logEntry) {
    // The call is logged before the failure checks, so calls that fail still appear in the log.
    m_calls.append(logEntry);
    // An operation never set reads as false here. Always-failing is checked first and leaves the
    // queued counts untouched. For example, failNext(Read, 2) makes the next two reads throw and
    // the third succeed.
    if (m_alwaysFailing.value(operation)) {
        throw SecureStoreError(QStringLiteral("安全存储不可用"));
    }
    int& pending = m_pendingFailures[operation];
    if (pending > 0) {
        --pending;
        throw SecureStoreError(QStringLiteral("安全存储不可用"));
    }
}

}  // namespace veyra
