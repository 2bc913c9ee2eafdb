/*
 * Tests how AuthStore keeps the token and e-mail in the secure store, how it recovers when that
 * store fails, and how logout, cache clearing and the thirty-day login expiry kept in the
 * preferences behave. The secure-store double records calls as "read key", "write key", "remove
 * key" and "removeAll", and can fail chosen operations once or always, so tests pin the exact
 * order of recovery steps. A failed read or write ends in a full wipe; logout removes credentials
 * one by one, then wipes, then drops the caches and the expiry.
 */
#include "auth_fixture.h"

#include <QDateTime>

namespace veyra {
namespace {

using namespace Qt::StringLiterals;
using Op = MemorySecureStore::Operation;

TEST_F(AuthStoreTest, CredentialsLiveOnlyInTheSecureStore) {
    await(m_store.saveToken(u"panel-token"_s));
    // The e-mail is trimmed of surrounding whitespace and lowercased before it is stored.
    await(m_store.saveEmail(u"  Alice@Example.COM \t"_s));

    EXPECT_EQ(await(m_store.getToken()), u"panel-token"_s);
    EXPECT_EQ(await(m_store.getEmail()), u"alice@example.com"_s);
    EXPECT_EQ(m_secure->value(u"nimbo_auth_token"_s), u"panel-token"_s);
    EXPECT_EQ(m_secure->value(u"nimbo_email"_s), u"alice@example.com"_s);
    // Credentials never touch the preferences.
    EXPECT_TRUE(m_preferences->keys().isEmpty());
}

TEST_F(AuthStoreTest, FailedReadWipesTheStoreAndReadsAsNothing) {
    m_secure->setContents({{u"nimbo_auth_token"_s, u"t"_s}, {u"nimbo_email"_s, u"e"_s}});
    m_secure->failNext(Op::Read);

    EXPECT_EQ(await(m_store.getToken()), std::nullopt);
    EXPECT_TRUE(m_secure->contents().isEmpty());
    // The failed read is followed by exactly one wipe and no retry of the read.
    EXPECT_EQ(m_secure->calls(), (QStringList{u"read nimbo_auth_token"_s, u"removeAll"_s}));
}

TEST_F(AuthStoreTest, FailedReadWithAFailingWipeStillReadsAsNothing) {
    m_secure->setContents({{u"nimbo_email"_s, u"e"_s}});
    m_secure->setAlwaysFailing(Op::Read, true);
    m_secure->setAlwaysFailing(Op::RemoveAll, true);

    // Even when the wipe fails too, both reads answer as signed out instead of throwing.
    EXPECT_EQ(await(m_store.getEmail()), std::nullopt);
    EXPECT_FALSE(await(m_store.isLoggedIn()));
}

TEST_F(AuthStoreTest, FailedWriteWipesAndRetriesOnceThenKeepsQuiet) {
    struct Case {
        const char* name;
        int writeFailures;
        bool wipeFails;
        std::optional<QString> stored;
    };
    const QList<Case> cases{
        {"retry succeeds", 1, false, u"t2"_s},
        {"retry succeeds after a failed wipe", 1, true, u"t2"_s},
        {"retry fails too", 2, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySecureStore& secure = *m_secure;
        secure.setContents({{u"nimbo_email"_s, u"e"_s}, {u"nimbo_auth_token"_s, u"t1"_s}});
        secure.clearCalls();
        // Fails the next writeFailures writes: with 1 the retry succeeds, with 2 it fails as well
        // and the token ends absent.
        secure.failNext(Op::Write, c.writeFailures);
        secure.setAlwaysFailing(Op::RemoveAll, c.wipeFails);

        await(m_store.saveToken(u"t2"_s));

        // The same three calls in every case: a write, a wipe, one retry; there is no further
        // retry, and a failed retry is not thrown to the caller.
        EXPECT_EQ(secure.calls(), (QStringList{u"write nimbo_auth_token"_s, u"removeAll"_s,
                                               u"write nimbo_auth_token"_s}));
        EXPECT_EQ(secure.value(u"nimbo_auth_token"_s), c.stored);
        // The wipe took the e-mail with it, unless the wipe itself failed.
        EXPECT_EQ(secure.value(u"nimbo_email"_s).has_value(), c.wipeFails);
        // Reset so the next case starts with a working wipe.
        secure.setAlwaysFailing(Op::RemoveAll, false);
    }
}

TEST_F(AuthStoreTest, LogoutRemovesCredentialsThenCachesInOrder) {
    m_secure->setContents({{u"nimbo_auth_token"_s, u"t"_s},
                           {u"nimbo_aes_key"_s, u"old"_s},
                           {u"nimbo_email"_s, u"e"_s}});
    // Stores a login expiry so logout has that preference to remove.
    await(m_store.refreshLoginExpiry());
    await(m_store.cacheAuthState(sampleUser(), sampleSubscribe()));
    await(m_store.saveServersCache(sampleNodes()));
    m_secure->clearCalls();

    await(m_store.logout());

    // Credentials go key by key (token, AES key, e-mail), then removeAll takes what is left,
    // including the cache seal key.
    EXPECT_EQ(m_secure->calls(),
              (QStringList{u"remove nimbo_auth_token"_s, u"remove nimbo_aes_key"_s,
                           u"remove nimbo_email"_s, u"removeAll"_s}));
    // Preference removals follow in this fixed order, with the login expiry last.
    EXPECT_EQ(m_preferences->removed(),
              (QStringList{u"nimbo_user_cache"_s, u"nimbo_sub_cache"_s, u"nimbo_servers_cache"_s,
                           u"nimbo_login_expiry"_s}));
    EXPECT_TRUE(m_preferences->keys().isEmpty());
    EXPECT_FALSE(m_secure->value(u"nimbo_auth_token"_s));
    EXPECT_FALSE(m_secure->value(u"nimbo_email"_s));
    EXPECT_FALSE(m_secure->value(u"nimbo_aes_key"_s));
    EXPECT_FALSE(m_secure->value(u"nimbo_cache_seal_key"_s));
}

TEST_F(AuthStoreTest, LogoutIgnoresFailedDeletions) {
    m_secure->setContents({{u"nimbo_auth_token"_s, u"t"_s}});
    await(m_store.refreshLoginExpiry());
    m_secure->setAlwaysFailing(Op::Remove, true);

    await(m_store.logout());

    // All three credential removals are attempted despite each failing, and the expiry is still
    // removed from the preferences.
    EXPECT_EQ(m_secure->calls().filter(u"remove "_s).size(), 3);
    EXPECT_FALSE(m_preferences->contains(u"nimbo_login_expiry"_s));
}

TEST_F(AuthStoreTest, ClearCacheKeepsTheCredentials) {
    m_secure->setContents({{u"nimbo_auth_token"_s, u"t"_s}, {u"nimbo_email"_s, u"e"_s}});
    await(m_store.refreshLoginExpiry());
    await(m_store.cacheAuthState(sampleUser(), sampleSubscribe()));

    await(m_store.clearCache());

    // The same keys in the same order as logout, but the secure store is left alone.
    EXPECT_EQ(m_preferences->removed(),
              (QStringList{u"nimbo_user_cache"_s, u"nimbo_sub_cache"_s, u"nimbo_servers_cache"_s,
                           u"nimbo_login_expiry"_s}));
    EXPECT_EQ(await(m_store.getToken()), u"t"_s);
    EXPECT_EQ(await(m_store.getEmail()), u"e"_s);
}

TEST_F(AuthStoreTest, RefreshSetsThirtyDaysFromNow) {
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    await(m_store.refreshLoginExpiry());
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const std::optional<qint64> expiry = m_preferences->getInt(u"nimbo_login_expiry"_s);
    ASSERT_TRUE(expiry);
    // 30 × 24 × 3600 × 1000 = 2,592,000,000 ms; taking the clock before and after allows for the
    // time the call itself takes.
    constexpr qint64 thirtyDays = 30LL * 24 * 3600 * 1000;
    EXPECT_GE(*expiry, before + thirtyDays);
    EXPECT_LE(*expiry, after + thirtyDays);
    EXPECT_FALSE(await(m_store.isLoginExpired()));
}

TEST_F(AuthStoreTest, SignedInWhileATokenIsStoredAndNotExpired) {
    struct Case {
        const char* name;
        std::optional<QString> token;
        std::optional<qint64> expiryFromNowMs;
        bool loggedIn;
    };
    const QList<Case> cases{
        {"no token", std::nullopt, std::nullopt, false},
        {"token, no expiry stored", u"t"_s, std::nullopt, true},
        {"empty token counts as present", u""_s, std::nullopt, true},
        {"expiry ahead", u"t"_s, 60'000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_secure->setContents({});
        if (c.token) {
            m_secure->setContents({{u"nimbo_auth_token"_s, *c.token}});
        }
        m_preferences->MemoryPreferencesStore::remove(u"nimbo_login_expiry"_s);
        if (c.expiryFromNowMs) {
            m_preferences->setInt(u"nimbo_login_expiry"_s,
                                  QDateTime::currentMSecsSinceEpoch() + *c.expiryFromNowMs);
        }

        EXPECT_EQ(await(m_store.isLoggedIn()), c.loggedIn);
        // Checking sign-in with an expiry that is ahead or not stored removes nothing.
        EXPECT_EQ(m_secure->value(u"nimbo_auth_token"_s), c.token);  // nothing was removed
    }
}

TEST_F(AuthStoreTest, ExpiredSignInLogsOutCompletely) {
    m_secure->setContents({{u"nimbo_auth_token"_s, u"t"_s}, {u"nimbo_email"_s, u"e"_s}});
    await(m_store.cacheAuthState(sampleUser(), sampleSubscribe()));
    await(m_store.saveServersCache(sampleNodes()));
    // One millisecond in the past is already expired.
    m_preferences->setInt(u"nimbo_login_expiry"_s, QDateTime::currentMSecsSinceEpoch() - 1);

    EXPECT_TRUE(await(m_store.isLoginExpired()));
    EXPECT_FALSE(await(m_store.isLoggedIn()));

    // After these two checks the credentials and all four preference keys are gone, as after a
    // full logout.
    EXPECT_FALSE(m_secure->value(u"nimbo_auth_token"_s));
    EXPECT_FALSE(m_secure->value(u"nimbo_email"_s));
    for (const QString& key : {u"nimbo_login_expiry"_s, u"nimbo_user_cache"_s, u"nimbo_sub_cache"_s,
                               u"nimbo_servers_cache"_s}) {
        EXPECT_FALSE(m_preferences->contains(key)) << key.toStdString();
    }
}

}  // namespace
}  // namespace veyra
