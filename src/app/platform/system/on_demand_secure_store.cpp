#include "platform/system/on_demand_secure_store.h"

#include <exception>

namespace veyra {

OnDemandSecureStore::OnDemandSecureStore(Opener open, std::shared_ptr<PreferencesStore> preferences,
                                         QStringList earlierVersionKeys)
    : m_open(std::move(open))
    , m_preferences(std::move(preferences))
    , m_earlierVersionKeys(std::move(earlierVersionKeys)) {}

QCoro::Task<std::optional<QString>> OnDemandSecureStore::read(QString key) {
    if (!mayHoldEntries()) {
        co_return std::nullopt;
    }
    co_return co_await store().read(std::move(key));
}

QCoro::Task<> OnDemandSecureStore::write(QString key, QString value) {
    ++m_writesStarted;
    // Set before the entry exists, so that no entry is ever stored that a later run would not
    // look for.
    markInUse();
    co_await store().write(std::move(key), std::move(value));
}

QCoro::Task<> OnDemandSecureStore::remove(QString key) {
    if (!mayHoldEntries()) {
        co_return;
    }
    co_await store().remove(std::move(key));
}

QCoro::Task<> OnDemandSecureStore::removeAll() {
    if (!mayHoldEntries()) {
        co_return;
    }
    const quint64 writesBefore = m_writesStarted;
    co_await store().removeAll();
    // A write that began meanwhile may have stored its entry after the wipe.
    if (m_writesStarted != writesBefore || !m_preferences) {
        co_return;
    }
    try {
        m_preferences->setBool(flagKey(), false);
    } catch (const std::exception&) {
        // The flag stays set: later runs open the store for nothing, and miss no entry.
    }
}

bool OnDemandSecureStore::mayHoldEntries() {
    if (!m_preferences) {
        return true;
    }
    try {
        if (const std::optional<bool> inUse = m_preferences->getBool(flagKey())) {
            return *inUse;
        }
        for (const QString& key : std::as_const(m_earlierVersionKeys)) {
            if (m_preferences->contains(key)) {
                // Recorded, so that the entries stay found after that key goes.
                m_preferences->setBool(flagKey(), true);
                return true;
            }
        }
        return false;
    } catch (const std::exception&) {
        // Not knowing, ask the store itself rather than miss an entry.
        return true;
    }
}

void OnDemandSecureStore::markInUse() {
    if (!m_preferences) {
        return;
    }
    try {
        if (m_preferences->getBool(flagKey()) != true) {
            m_preferences->setBool(flagKey(), true);
        }
    } catch (const std::exception&) {
        throw SecureStoreError(QStringLiteral("无法写入安全存储：设置无法保存"));
    }
}

SecureStore& OnDemandSecureStore::store() {
    if (!m_store) {
        m_store = m_open();
        if (!m_store) {
            throw SecureStoreError(QStringLiteral("系统密钥服务不可用"));
        }
    }
    return *m_store;
}

}  // namespace veyra
