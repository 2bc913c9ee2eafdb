/*
 * Implements the auth tests' shared fixture: a preferences double that records each removed key
 * before removing it, fixed sample account, subscription and node data, and a text dump of the
 * stored preferences.
 */
#include "auth_fixture.h"

namespace veyra {

// The key is logged before delegating, so even absent keys are recorded; tests that must remove
// without logging call MemoryPreferencesStore::remove directly.
void RemovalLoggingPreferences::remove(const QString& key) {
    m_removed.append(key);
    MemoryPreferencesStore::remove(key);
}

UserInfo AuthStoreTest::sampleUser() {
    UserInfo::Fields fields;
    fields.id = 7;
    fields.email = QStringLiteral("alice@example.com");
    // 100 × 2^30 = 107,374,182,400.
    fields.transferEnable = 100LL << 30;
    fields.expiredAt = 1900000000;
    fields.balance = 1234;
    fields.planId = 2;
    fields.className = QStringLiteral("VIP");
    fields.banned = false;
    fields.uuid = QStringLiteral("node-credential-uuid");
    fields.remindExpire = true;
    return UserInfo(fields);
}

SubscribeInfo AuthStoreTest::sampleSubscribe() {
    SubscribeInfo::Fields fields;
    fields.planId = 2;
    fields.expiredAt = 1900000000;
    fields.u = 10;
    fields.d = 20;
    fields.transferEnable = 100LL << 30;
    fields.subscribeUrl = QStringLiteral("https://sub.example/s/abc");
    return SubscribeInfo(fields);
}

QList<Json> AuthStoreTest::sampleNodes() {
    return {
        Json::parse(R"({"id":1,"name":"香港 01","type":"trojan","host":"hk.example","port":443,
                        "password":"node-password"})"),
        Json::parse(R"({"id":"2","name":"日本","type":"vless","host":"jp.example","port":"8443",
                        "uuid":"node-uuid","tls_settings":{"server_name":"jp.example"}})"),
    };
}

QString AuthStoreTest::preferencesText() const {
    QString text;
    // Only string values are collected, one per line; values of other types are skipped.
    for (auto it = m_preferences->values().cbegin(); it != m_preferences->values().cend(); ++it) {
        if (const QString* value = std::get_if<QString>(&it.value())) {
            text += *value + u'\n';
        }
    }
    return text;
}

}  // namespace veyra
