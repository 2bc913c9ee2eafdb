#pragma once

#include "core/json.h"
#include "panel/models/subscribe_info.h"
#include "panel/models/user_info.h"
#include "platform/preferences_store.h"
#include "platform/secure_store.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace veyra {

// The account records kept from the last successful fetch; both or neither.
struct CachedAuthState {
    std::optional<UserInfo> user;
    std::optional<SubscribeInfo> subscribe;
};

// What survives a restart for the signed-in account: the panel token and e-mail in the secure
// store, the sign-in expiry and the last account, plan and node list in the preferences store.
//
// A secure store that fails is not trusted: a failed read wipes this app's entries and reads as
// nothing (the user is then signed out); a failed write wipes, retries once and is then dropped;
// failed deletions are ignored. The caches are sealed under a key kept in the secure store, so
// no credential ever sits in the preferences file.
class AuthStore {
public:
    static const QString kTokenKey;
    static const QString kEmailKey;
    static const QString kLegacyAesKey;  // only removed, left by older versions
    static const QString kCacheSealKey;
    static const QString kLoginExpiryKey;
    static const QString kUserCacheKey;
    static const QString kSubscribeCacheKey;
    static const QString kServersCacheKey;

    static constexpr qint64 kLoginValidityMs = 30LL * 24 * 60 * 60 * 1000;

    // Preferences keys that only an account whose credentials went to the secure store leaves
    // behind (the expiry and the caches), in this version and every earlier one.
    static QStringList signedInMarkerKeys();

    AuthStore(std::shared_ptr<SecureStore> secureStore,
              std::shared_ptr<PreferencesStore> preferences);

    const std::shared_ptr<SecureStore>& secureStore() const { return m_secureStore; }
    const std::shared_ptr<PreferencesStore>& preferences() const { return m_preferences; }

    QCoro::Task<std::optional<QString>> getToken();
    QCoro::Task<> saveToken(QString token);
    QCoro::Task<std::optional<QString>> getEmail();
    // Stored lower-cased and trimmed.
    QCoro::Task<> saveEmail(QString email);

    // The sign-in stays valid for 30 days from now.
    QCoro::Task<> refreshLoginExpiry();
    // False when no expiry is stored.
    QCoro::Task<bool> isLoginExpired();
    // A stored token (even an empty one) whose sign-in has not expired. An expired sign-in is
    // logged out on the spot.
    QCoro::Task<bool> isLoggedIn();

    // Preferences failures propagate from the writing operations.
    QCoro::Task<> cacheAuthState(UserInfo user, SubscribeInfo subscribe);
    // Nothing (both empty) when either record is missing or unreadable.
    QCoro::Task<CachedAuthState> getCachedAuthState();
    QCoro::Task<std::optional<QList<Json>>> getServersCache();
    QCoro::Task<> saveServersCache(QList<Json> nodeMaps);

    // Removes the caches and the expiry; the credentials stay.
    QCoro::Task<> clearCache();
    // Removes the credentials, then the caches and the expiry, then whatever else this app keeps
    // in the secure store (the seal key). Failures are ignored.
    QCoro::Task<> logout();

private:
    QCoro::Task<std::optional<QString>> readSecure(QString key);
    QCoro::Task<> writeSecure(QString key, QString value);
    QCoro::Task<> deleteSecure(QString key);
    QCoro::Task<> wipeSecureStore();

    // The key the caches are sealed with; made on first use when create is set.
    QCoro::Task<std::optional<QByteArray>> cacheSealKey(bool create);
    void writeCache(const QString& preferencesKey, const Json& value, const QByteArray& sealKey);
    // The cached JSON of each key, or nothing when any of them is absent or unreadable.
    QCoro::Task<std::optional<QList<Json>>> readCaches(QStringList preferencesKeys);

    std::shared_ptr<SecureStore> m_secureStore;
    std::shared_ptr<PreferencesStore> m_preferences;
};

}  // namespace veyra
