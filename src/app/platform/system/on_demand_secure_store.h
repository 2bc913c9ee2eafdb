#pragma once

#include "platform/preferences_store.h"
#include "platform/secure_store.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace veyra {

// The secure store, opened only once this app may have entries in it. Opening the operating
// system's store loads several megabytes of libraries (QtKeychain, libsecret, GLib, gcrypt…)
// that a run with nothing stored never needs.
//
// A preference flag records that entries may exist: write() sets it before it opens the store
// and writes, and a removeAll() that succeeds clears it. While it is clear, read() answers
// nothing and remove() and removeAll() do nothing, none of them opening the store. Once opened,
// the store is kept; failing to open it fails the call with SecureStoreError, and the next
// call tries again.
//
// Versions from before the flag left none. Preference keys that such a version wrote only for
// an account whose credentials it had stored can be named: while the flag has never been set
// either way, one of them present sets it.
class OnDemandSecureStore : public SecureStore {
public:
    using Opener = std::function<std::shared_ptr<SecureStore>()>;

    // Without a preferences store every call opens the store.
    OnDemandSecureStore(Opener open, std::shared_ptr<PreferencesStore> preferences,
                        QStringList earlierVersionKeys = {});

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    QCoro::Task<> removeAll() override;

    // The preference: true while this app's entries may be in the secure store.
    static QString flagKey() { return QStringLiteral("nimbo_secure_store_in_use"); }

private:
    bool mayHoldEntries();
    void markInUse();
    // The opened store; opens it on the first call. Throws SecureStoreError.
    SecureStore& store();

    Opener m_open;
    std::shared_ptr<PreferencesStore> m_preferences;
    QStringList m_earlierVersionKeys;
    std::shared_ptr<SecureStore> m_store;
    quint64 m_writesStarted = 0;
};

}  // namespace veyra
