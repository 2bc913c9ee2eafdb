#pragma once

#include "platform/secure_store.h"

#include <QStringList>

#include <optional>

namespace veyra {

// The operating system's credential store through QtKeychain: the Secret Service on Linux, the
// Keychain on macOS. Never falls back to a plain-text file.
//
// QtKeychain cannot list a service's entries, so removeAll() works from an index: an entry of
// its own in the same store that names every key this app ever wrote. It survives restarts, so
// a wipe also reaches entries written by earlier runs; keys that some other version may have
// left without indexing them can be named at construction and are always removed too.
class KeychainSecureStore : public SecureStore {
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("veyra"),
                                 QStringList alwaysRemovedKeys = {});

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<> removeAll() override;

    // The key of the index entry; not usable as an ordinary key.
    static QString indexKey();

private:
    QCoro::Task<std::optional<QString>> readEntry(QString key);
    QCoro::Task<> writeEntry(QString key, QString value);
    QCoro::Task<> removeEntry(QString key);
    QCoro::Task<> addToIndex(QString key);
    QCoro::Task<QStringList> loadIndex();

    QString m_service;
    QStringList m_alwaysRemovedKeys;
    std::optional<QStringList> m_index;  // cached once read
};

}  // namespace veyra
