#pragma once

#include "platform/secure_store.h"

#include <QMap>
#include <QStringList>

namespace veyra {

// A secure store held in memory. Failures can be injected per operation, for the next N calls
// or for good; every call is logged as "read KEY", "write KEY", "remove KEY" or "removeAll"
// (never with its value), including the calls that were made to fail.
class MemorySecureStore : public SecureStore {
public:
    enum class Operation { Read, Write, Remove, RemoveAll };

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<> removeAll() override;

    // The next `count` calls of the operation fail.
    void failNext(Operation operation, int count = 1);
    // Every call of the operation fails while set.
    void setAlwaysFailing(Operation operation, bool failing);
    // Every operation fails while set.
    void setAllFailing(bool failing);

    const QMap<QString, QString>& contents() const { return m_entries; }
    std::optional<QString> value(const QString& key) const;
    void setContents(QMap<QString, QString> entries) { m_entries = std::move(entries); }
    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    void enter(Operation operation, const QString& logEntry);

    QMap<QString, QString> m_entries;
    QStringList m_calls;
    QMap<Operation, int> m_pendingFailures;
    QMap<Operation, bool> m_alwaysFailing;
};

}  // namespace veyra
