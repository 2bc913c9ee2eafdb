/*
 * Checks that sign-in state kept by AuthStore over an on-demand secure store survives from one run
 * of the app to the next, and that the secure store is opened only when something may be stored in
 * it. Each run is a fresh AuthStore and OnDemandSecureStore built over the fixture's shared
 * m_secure and m_preferences, so a later run sees what an earlier one wrote. A counter in the
 * opener records every time the secure store is actually reached.
 */
#include "auth_fixture.h"
#include "platform/system/on_demand_secure_store.h"

namespace veyra {
namespace {

using namespace Qt::StringLiterals;

// The AuthStore of one run of the app, over the secure store as the desktop wires it: opened
// only when entries may be in it.
class AuthStoreOnDemandTest : public AuthStoreTest {
protected:
    // Each call stands for one launch. Only the wrapper objects are new; the secure store and
    // preferences behind them are the same ones every time.
    std::unique_ptr<AuthStore> startRun() {
        auto onDemand = std::make_shared<OnDemandSecureStore>(
            [this]() -> std::shared_ptr<SecureStore> {
                // Counts every time the wrapper asks for the real store. Tests compare this count
                // rather than the store's contents.
                ++m_openings;
                return m_secure;
            },
            m_preferences, AuthStore::signedInMarkerKeys());
        return std::make_unique<AuthStore>(onDemand, m_preferences);
    }

    // The user as the cache keeps it (without the class name).
    static std::optional<UserInfo> cachedSampleUser() {
        // The cache drops the class name, so the test compares against this copy rather than
        // against sampleUser() itself.
        return sampleUser().copyWith(std::nullopt);
    }

    // Never reset between runs within one test, so a test that opens the store in an earlier run
    // compares before and after values.
    int m_openings = 0;
};

TEST_F(AuthStoreOnDemandTest, ARunWithNothingStoredNeverOpensTheStore) {
    const std::unique_ptr<AuthStore> run = startRun();

    EXPECT_FALSE(await(run->isLoggedIn()));
    EXPECT_EQ(await(run->getEmail()), std::nullopt);
    EXPECT_FALSE(await(run->getCachedAuthState()).user.has_value());
    EXPECT_EQ(await(run->getServersCache()), std::nullopt);
    await(run->logout());

    // Every read, and even a logout with nothing stored, must get its answer without opening the
    // store.
    EXPECT_EQ(m_openings, 0);
}

TEST_F(AuthStoreOnDemandTest, ASignInSurvivesARestart) {
    {
        const std::unique_ptr<AuthStore> first = startRun();
        await(first->saveToken(u"panel-token"_s));
        await(first->saveEmail(u"li@example.com"_s));
        await(first->cacheAuthState(sampleUser(), sampleSubscribe()));
        await(first->refreshLoginExpiry());
    }

    const std::unique_ptr<AuthStore> next = startRun();
    EXPECT_TRUE(await(next->isLoggedIn()));
    EXPECT_EQ(await(next->getEmail()), u"li@example.com"_s);
    EXPECT_EQ(await(next->getCachedAuthState()).user, cachedSampleUser());
}

TEST_F(AuthStoreOnDemandTest, AfterSignOutTheNextRunDoesNotOpenTheStore) {
    {
        const std::unique_ptr<AuthStore> first = startRun();
        await(first->saveToken(u"panel-token"_s));
        await(first->cacheAuthState(sampleUser(), sampleSubscribe()));
        await(first->refreshLoginExpiry());
        await(first->logout());
    }
    // The first run opened the store while saving, so only openings after this point count.
    const int openedBefore = m_openings;

    const std::unique_ptr<AuthStore> next = startRun();
    EXPECT_FALSE(await(next->isLoggedIn()));
    EXPECT_FALSE(await(next->getCachedAuthState()).user.has_value());
    EXPECT_EQ(m_openings, openedBefore);
}

TEST_F(AuthStoreOnDemandTest, AnAccountSignedInByAVersionBeforeTheFlagStaysSignedIn) {
    // That version wrote through the store directly, leaving no flag.
    await(m_store.saveToken(u"panel-token"_s));
    await(m_store.cacheAuthState(sampleUser(), sampleSubscribe()));
    await(m_store.refreshLoginExpiry());
    ASSERT_FALSE(m_preferences->contains(OnDemandSecureStore::flagKey()));

    const std::unique_ptr<AuthStore> upgraded = startRun();
    EXPECT_TRUE(await(upgraded->isLoggedIn()));
    EXPECT_EQ(await(upgraded->getCachedAuthState()).user, cachedSampleUser());
}

}  // namespace
}  // namespace veyra
