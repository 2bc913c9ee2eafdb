/*
 * Keeps the sign-in state in two stores. The token, the email and the cache seal key go into the
 * SecureStore, while the login expiry and the sealed JSON caches of the user, the subscription and
 * the server list go into the PreferencesStore. Cache writes first obtain a seal key and create
 * one if needed; cache reads never create one, so without a stored key every cache reads as
 * absent. A secure-store read or write that throws wipes the whole store, and logout removes the
 * secure entries and the caches and then wipes the store.
 */
#include "auth/auth_store.h"

#include "auth/cache_seal.h"

#include <QDateTime>

#include <utility>

namespace veyra {

const QString AuthStore::kTokenKey = QStringLiteral("nimbo_auth_token");
const QString AuthStore::kEmailKey = QStringLiteral("nimbo_email");
// Only ever deleted, by logout; nothing in this class reads it.
const QString AuthStore::kLegacyAesKey = QStringLiteral("nimbo_aes_key");
const QString AuthStore::kCacheSealKey = QStringLiteral("nimbo_cache_seal_key");
const QString AuthStore::kLoginExpiryKey = QStringLiteral("nimbo_login_expiry");
const QString AuthStore::kUserCacheKey = QStringLiteral("nimbo_user_cache");
const QString AuthStore::kSubscribeCacheKey = QStringLiteral("nimbo_sub_cache");
const QString AuthStore::kServersCacheKey = QStringLiteral("nimbo_servers_cache");

namespace {

qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}

std::optional<Json> parseJson(const QByteArray& text) {
    try {
        return Json::parse(text.cbegin(), text.cend());
    } catch (const Json::exception&) {
        // Malformed text, or a number out of range.
        return std::nullopt;
    }
}

}  // namespace

// These are the preferences keys this class writes; the token, the email and the seal key are not
// among them because they live in the secure store.
QStringList AuthStore::signedInMarkerKeys() {
    return {kLoginExpiryKey, kUserCacheKey, kSubscribeCacheKey, kServersCacheKey};
}

AuthStore::AuthStore(std::shared_ptr<SecureStore> secureStore,
                     std::shared_ptr<PreferencesStore> preferences)
    : m_secureStore(std::move(secureStore)), m_preferences(std::move(preferences)) {}

QCoro::Task<std::optional<QString>> AuthStore::getToken() {
    co_return co_await readSecure(kTokenKey);
}

QCoro::Task<> AuthStore::saveToken(QString token) {
    co_await writeSecure(kTokenKey, std::move(token));
}

QCoro::Task<std::optional<QString>> AuthStore::getEmail() {
    co_return co_await readSecure(kEmailKey);
}

QCoro::Task<> AuthStore::saveEmail(QString email) {
    co_await writeSecure(kEmailKey, email.toLower().trimmed());
}

QCoro::Task<> AuthStore::refreshLoginExpiry() {
    m_preferences->setInt(kLoginExpiryKey, nowMs() + kLoginValidityMs);
    co_return;
}

QCoro::Task<bool> AuthStore::isLoginExpired() {
    const std::optional<qint64> expiry = m_preferences->getInt(kLoginExpiryKey);
    // A missing expiry counts as not expired, and an expiry equal to now is still valid.
    co_return expiry&&* expiry < nowMs();
}

QCoro::Task<bool> AuthStore::isLoggedIn() {
    // Awaited into locals: GCC 12 miscompiles a co_await inside a condition.
    const std::optional<QString> token = co_await getToken();
    if (!token) {
        co_return false;
    }
    const bool expired = co_await isLoginExpired();
    if (!expired) {
        co_return true;
    }
    // An expired login signs the user out fully, so the next call finds no token.
    co_await logout();
    co_return false;
}

QCoro::Task<> AuthStore::cacheAuthState(UserInfo user, SubscribeInfo subscribe) {
    const std::optional<QByteArray> sealKey = co_await cacheSealKey(true);
    writeCache(kUserCacheKey, user.toJson(), *sealKey);
    writeCache(kSubscribeCacheKey, subscribe.toJson(), *sealKey);
}

QCoro::Task<CachedAuthState> AuthStore::getCachedAuthState() {
    // Built apart: GCC 12 cannot keep a braced list alive across the suspension.
    QStringList keys{kUserCacheKey, kSubscribeCacheKey};
    const std::optional<QList<Json>> cached = co_await readCaches(std::move(keys));
    if (!cached) {
        co_return CachedAuthState{};
    }
    CachedAuthState state;
    try {
        // A throw from either fromJson clears both, so user and subscribe come back together or
        // not at all; at(0) and at(1) follow the key order given above.
        state.user.emplace(UserInfo::fromJson(cached->at(0)));
        state.subscribe.emplace(SubscribeInfo::fromJson(cached->at(1)));
    } catch (const std::exception&) {
        state = {};
    }
    co_return state;
}

QCoro::Task<std::optional<QList<Json>>> AuthStore::getServersCache() {
    QStringList keys{kServersCacheKey};
    const std::optional<QList<Json>> cached = co_await readCaches(std::move(keys));
    // The cache must be a JSON array whose elements are all objects; a single other element
    // rejects the whole list.
    if (!cached || !cached->constFirst().is_array()) {
        co_return std::nullopt;
    }
    QList<Json> nodeMaps;
    for (const Json& node : cached->constFirst()) {
        if (!node.is_object()) {
            co_return std::nullopt;
        }
        nodeMaps.append(node);
    }
    co_return nodeMaps;
}

QCoro::Task<> AuthStore::saveServersCache(QList<Json> nodeMaps) {
    Json list = Json::array();
    for (Json& node : nodeMaps) {
        list.push_back(std::move(node));
    }
    const std::optional<QByteArray> sealKey = co_await cacheSealKey(true);
    writeCache(kServersCacheKey, list, *sealKey);
}

QCoro::Task<> AuthStore::clearCache() {
    // The seal key stays in the secure store here; only logout wipes it.
    for (const QString& key :
         {kUserCacheKey, kSubscribeCacheKey, kServersCacheKey, kLoginExpiryKey}) {
        m_preferences->remove(key);
    }
    co_return;
}

QCoro::Task<> AuthStore::logout() {
    co_await deleteSecure(kTokenKey);
    co_await deleteSecure(kLegacyAesKey);
    co_await deleteSecure(kEmailKey);
    co_await clearCache();
    // With the caches gone the seal key opens nothing; what is left of this app in the store goes
    // too, so that later signed-out starts need not open the store at all.
    co_await wipeSecureStore();
}

// A successful read returns from inside the try, so the wipe below runs only after a failure,
// which then reads as no value.
QCoro::Task<std::optional<QString>> AuthStore::readSecure(QString key) {
    try {
        co_return co_await m_secureStore->read(std::move(key));
    } catch (const std::exception&) {
        // A store that cannot be read is not trusted with what it still holds.
    }
    co_await wipeSecureStore();
    co_return std::nullopt;
}

// One failed write wipes the store and tries once more; a second failure is swallowed.
QCoro::Task<> AuthStore::writeSecure(QString key, QString value) {
    try {
        co_await m_secureStore->write(key, value);
        co_return;
    } catch (const std::exception&) {
    }
    co_await wipeSecureStore();
    try {
        co_await m_secureStore->write(std::move(key), std::move(value));
    } catch (const std::exception&) {
        // Nothing is stored then; the next start simply finds the user signed out.
    }
}

QCoro::Task<> AuthStore::deleteSecure(QString key) {
    try {
        co_await m_secureStore->remove(std::move(key));
    } catch (const std::exception&) {
    }
}

QCoro::Task<> AuthStore::wipeSecureStore() {
    try {
        co_await m_secureStore->removeAll();
    } catch (const std::exception&) {
    }
}

QCoro::Task<std::optional<QByteArray>> AuthStore::cacheSealKey(bool create) {
    // A stored key that keyFromText rejects is treated like a missing one and, when create is
    // true, is replaced by a new key.
    if (const std::optional<QString> stored = co_await readSecure(kCacheSealKey)) {
        if (std::optional<QByteArray> key = CacheSeal::keyFromText(*stored)) {
            co_return key;
        }
    }
    if (!create) {
        co_return std::nullopt;
    }
    const QString fresh = CacheSeal::newKeyText();
    co_await writeSecure(kCacheSealKey, fresh);
    co_return CacheSeal::keyFromText(fresh);
}

void AuthStore::writeCache(const QString& preferencesKey, const Json& value,
                           const QByteArray& sealKey) {
    // Compact output; the replace handler substitutes invalid UTF-8 instead of throwing, so
    // writing a cache does not fail on bad strings.
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    m_preferences->setString(preferencesKey,
                             CacheSeal::seal(sealKey, QByteArray::fromStdString(text)));
}

QCoro::Task<std::optional<QList<Json>>> AuthStore::readCaches(QStringList preferencesKeys) {
    QStringList sealedTexts;
    try {
        // Every sealed text is read before the seal key is asked for, so a missing cache returns
        // without touching the secure store.
        for (const QString& key : std::as_const(preferencesKeys)) {
            std::optional<QString> sealed = m_preferences->getString(key);
            if (!sealed) {
                co_return std::nullopt;
            }
            sealedTexts.append(std::move(*sealed));
        }
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    // create is false, so reading a cache never makes a seal key.
    const std::optional<QByteArray> sealKey = co_await cacheSealKey(false);
    if (!sealKey) {
        co_return std::nullopt;
    }
    QList<Json> values;
    for (const QString& sealed : std::as_const(sealedTexts)) {
        const std::optional<QByteArray> text = CacheSeal::open(*sealKey, sealed);
        // One cache that fails to open or parse fails the whole read.
        std::optional<Json> value = text ? parseJson(*text) : std::nullopt;
        if (!value) {
            co_return std::nullopt;
        }
        values.append(std::move(*value));
    }
    co_return values;
}

}  // namespace veyra
