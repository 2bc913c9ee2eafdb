#pragma once

#include "auth/auth_store.h"
#include "platform/memory/memory_preferences_store.h"
#include "platform/memory/memory_secure_store.h"
#include "support/coro_test.h"

#include <gtest/gtest.h>

#include <memory>

namespace veyra {

// In-memory preferences that also log the keys they remove, in order.
class RemovalLoggingPreferences : public MemoryPreferencesStore {
public:
    void remove(const QString& key) override;
    const QStringList& removed() const { return m_removed; }

private:
    QStringList m_removed;
};

class AuthStoreTest : public ::testing::Test {
protected:
    static UserInfo sampleUser();
    static SubscribeInfo sampleSubscribe();
    static QList<Json> sampleNodes();

    // Every value the preferences hold, as text.
    QString preferencesText() const;

    std::shared_ptr<MemorySecureStore> m_secure = std::make_shared<MemorySecureStore>();
    std::shared_ptr<RemovalLoggingPreferences> m_preferences =
        std::make_shared<RemovalLoggingPreferences>();
    AuthStore m_store{m_secure, m_preferences};
};

}  // namespace veyra
