/*
 * Tests the sealed account and node caches that AuthStore keeps in the preferences: round trips,
 * that no credential shows in the stored text, and that each way a cache can be missing, tampered
 * with or malformed reads back as nothing. The seal key lives in the secure store, and CacheSeal
 * is used directly to forge well-sealed but malformed payloads. With failing preferences the reads
 * come back empty while the writers throw AppError.
 */
#include "auth/cache_seal.h"
#include "auth_fixture.h"

namespace veyra {
namespace {

using namespace Qt::StringLiterals;
using Op = MemorySecureStore::Operation;

TEST_F(AuthStoreTest, AccountCacheRoundTripsWithoutTheLevelName) {
    await(m_store.cacheAuthState(sampleUser(), sampleSubscribe()));

    const CachedAuthState cached = await(m_store.getCachedAuthState());

    ASSERT_TRUE(cached.user);
    ASSERT_TRUE(cached.subscribe);
    // The sample is passed through copyWith(std::nullopt) before comparing, which the test name
    // ties to the level name not being cached.
    EXPECT_EQ(*cached.user, sampleUser().copyWith(std::nullopt));
    EXPECT_EQ(*cached.subscribe, sampleSubscribe());
}

TEST_F(AuthStoreTest, NodeCacheRoundTripsTheNodeMaps) {
    await(m_store.saveServersCache(sampleNodes()));

    EXPECT_EQ(await(m_store.getServersCache()), sampleNodes());
}

TEST_F(AuthStoreTest, CachesNeverLeaveCredentialsInThePreferences) {
    await(m_store.cacheAuthState(sampleUser(), sampleSubscribe()));
    await(m_store.saveServersCache(sampleNodes()));

    const QString stored = preferencesText();
    // Guards against an empty dump letting the loop below pass without checking anything.
    ASSERT_FALSE(stored.isEmpty());
    for (const QString& secret : {u"node-credential-uuid"_s, u"node-password"_s, u"node-uuid"_s,
                                  u"alice@example.com"_s, u"sub.example"_s}) {
        EXPECT_FALSE(stored.contains(secret)) << secret.toStdString();
    }
}

TEST_F(AuthStoreTest, MissingOrUnreadableAccountCacheGivesNothing) {
    // Each case starts from a good cache and spoils it.
    const auto sealUnderStoredKey = [this](const QByteArray& json) {
        // Seals a payload under the store's own current key so the seal check passes and only the
        // content is wrong; with no usable key it gives an empty string.
        const auto key =
            CacheSeal::keyFromText(m_secure->value(u"nimbo_cache_seal_key"_s).value_or(QString()));
        return key ? CacheSeal::seal(*key, json) : QString();
    };
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    const QList<Case> cases{
        {"subscription cache absent",
         [this] { m_preferences->MemoryPreferencesStore::remove(u"nimbo_sub_cache"_s); }},
        {"user cache absent",
         [this] { m_preferences->MemoryPreferencesStore::remove(u"nimbo_user_cache"_s); }},
        {"not sealed", [this] { m_preferences->setString(u"nimbo_user_cache"_s, u"{}"_s); }},
        {"altered",
         [this] {
             QString sealed = *m_preferences->getString(u"nimbo_sub_cache"_s);
             // Flips one character near the end between 'A' and 'B', so the text differs from the
             // original whichever letter was there.
             sealed[sealed.size() - 3] = sealed.at(sealed.size() - 3) == u'A' ? u'B' : u'A';
             m_preferences->setString(u"nimbo_sub_cache"_s, sealed);
         }},
        {"not JSON",
         [&] { m_preferences->setString(u"nimbo_user_cache"_s, sealUnderStoredKey("{")); }},
        {"user without uuid",
         [&] {
             m_preferences->setString(
                 u"nimbo_user_cache"_s,
                 sealUnderStoredKey(R"({"email":"a@b.c","transfer_enable":1})"));
         }},
        {"subscription of the wrong type",
         [&] {
             m_preferences->setString(u"nimbo_sub_cache"_s, sealUnderStoredKey(R"({"u":"x"})"));
         }},
        {"seal key lost with a wiped secure store", [this] { m_secure->setContents({}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case caches afresh first, undoing whatever the previous case spoiled.
        await(m_store.cacheAuthState(sampleUser(), sampleSubscribe()));
        c.spoil();

        const CachedAuthState cached = await(m_store.getCachedAuthState());

        // Spoiling either cache yields neither value: user and subscription come back together or
        // not at all.
        EXPECT_FALSE(cached.user);
        EXPECT_FALSE(cached.subscribe);
    }
}

TEST_F(AuthStoreTest, NodeCacheThatIsNotAListOfMapsGivesNothing) {
    EXPECT_EQ(await(m_store.getServersCache()), std::nullopt);  // absent

    await(m_store.saveServersCache(sampleNodes()));
    const auto key = CacheSeal::keyFromText(*m_secure->value(u"nimbo_cache_seal_key"_s));
    ASSERT_TRUE(key);
    for (const QByteArray& json :
         {QByteArray(R"({"id":1})"), QByteArray(R"([{"id":1},2])"), QByteArray("[")}) {
        SCOPED_TRACE(json.constData());
        m_preferences->setString(u"nimbo_servers_cache"_s, CacheSeal::seal(*key, json));
        EXPECT_EQ(await(m_store.getServersCache()), std::nullopt);
    }
    m_preferences->setString(u"nimbo_servers_cache"_s, CacheSeal::seal(*key, "[]"));
    // An empty array is a valid, empty node list rather than nothing.
    EXPECT_EQ(await(m_store.getServersCache()), QList<Json>());
}

TEST_F(AuthStoreTest, PreferencesFailuresEmptyTheReadsAndReachTheWriters) {
    await(m_store.cacheAuthState(sampleUser(), sampleSubscribe()));
    await(m_store.saveServersCache(sampleNodes()));
    // From here every preferences call fails.
    m_preferences->setFailing(true);

    EXPECT_FALSE(await(m_store.getCachedAuthState()).user);
    EXPECT_EQ(await(m_store.getServersCache()), std::nullopt);
    EXPECT_TRUE(expectThrows<AppError>(m_store.cacheAuthState(sampleUser(), sampleSubscribe())));
    EXPECT_TRUE(expectThrows<AppError>(m_store.saveServersCache(sampleNodes())));
    EXPECT_TRUE(expectThrows<AppError>(m_store.clearCache()));
}

TEST_F(AuthStoreTest, CachingKeepsOneSealKeyAcrossWrites) {
    await(m_store.cacheAuthState(sampleUser(), sampleSubscribe()));
    const std::optional<QString> first = m_secure->value(u"nimbo_cache_seal_key"_s);
    await(m_store.saveServersCache(sampleNodes()));

    ASSERT_TRUE(first);
    // The second write must reuse the key, or the account cache sealed under the first one would
    // no longer open, which the last check confirms.
    EXPECT_EQ(m_secure->value(u"nimbo_cache_seal_key"_s), first);
    EXPECT_TRUE(await(m_store.getCachedAuthState()).user);
}

TEST_F(AuthStoreTest, UnreadableSealKeyWipesLikeAnyFailedRead) {
    await(m_store.saveToken(u"t"_s));
    await(m_store.cacheAuthState(sampleUser(), sampleSubscribe()));
    // A failed read of the seal key is handled like any failed secure-store read: the store is
    // wiped, so the token saved above is lost too.
    m_secure->failNext(Op::Read);

    EXPECT_FALSE(await(m_store.getCachedAuthState()).user);
    EXPECT_EQ(await(m_store.getToken()), std::nullopt);
}

}  // namespace
}  // namespace veyra
