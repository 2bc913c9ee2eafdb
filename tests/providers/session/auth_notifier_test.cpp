/*
 * Tests the AuthNotifier session over the fixture's auth store and a demo backend. Each
 * makeNotifier call with a fresh adapter acts as one app start: its future() settles on the
 * startup outcome, which comes from the stored token, the cached records, the login expiry and how
 * the panel answers. Later login, refresh, refreshOrThrow and logout calls move the notifier's
 * phase and value. Faults on the backend and direct edits to the store and preferences drive each
 * outcome. The tests also pin down which value wins when refreshes overlap, or when a refresh ends
 * after sign-out.
 */
#include "support/session/session_fixture.h"

#include "auth/auth_store.h"
#include "panel/adapters/vexl_adapter.h"
#include "platform/memory/memory_preferences_store.h"
#include "providers/auth_notifier.h"
#include "support/coro_test.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

namespace veyra {
namespace {

// The account endpoint. Faulting only this path lets the sign-in request succeed while the account
// fetch fails or stalls.
const QString kUserInfoPath = QStringLiteral("/api/v1/getuserinfo");

TEST_F(SessionTest, SignInFillsTheSessionAndCachesTheRecords) {
    const auto notifier = makeNotifier(makeAdapter());
    // Nothing has been stored yet, so startup settles signed out without a panel session.
    EXPECT_EQ(await(notifier->future()), AuthState::signedOut()) << "no token stored yet";

    await(notifier->login(m_backend->demoEmail(), m_backend->demoPassword()));
    ASSERT_EQ(notifier->phase(), SessionPhase::signedIn);
    const AuthState& state = *notifier->value();
    ASSERT_TRUE(state.user && state.subscribe);
    EXPECT_EQ(state.user->email(), m_backend->demoEmail());
    EXPECT_FALSE(state.fromCache);

    // After login the records are persisted; the cached user must be the one just fetched, matched
    // by uuid.
    const CachedAuthState cached = await(m_authStore->getCachedAuthState());
    ASSERT_TRUE(cached.user);
    EXPECT_EQ(cached.user->uuid(), state.user->uuid());
    EXPECT_TRUE(await(m_authStore->isLoggedIn()));
}

TEST_F(SessionTest, WrongPasswordGivesThePanelsTextAndCachesNothing) {
    const auto notifier = makeNotifier(makeAdapter());
    await(notifier->future());
    // The spy is attached after startup has settled, so it counts only the changes caused by the
    // failed login.
    QSignalSpy changes(notifier.get(), &ProviderBase::changed);

    const auto refused =
        expectThrows<AppError>(notifier->login(m_backend->demoEmail(), QStringLiteral("nope")));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), QStringLiteral("邮箱或密码错误"));
    EXPECT_EQ(notifier->phase(), SessionPhase::error);
    EXPECT_EQ(notifier->error(), refused->message());
    EXPECT_EQ(changes.count(), 2) << "loading, then the error";
    // A refused login writes no records to the store.
    EXPECT_FALSE(await(m_authStore->getCachedAuthState()).user);

    // A refresh that fails from the error state leaves the error in place.
    await(notifier->refresh());
    EXPECT_EQ(notifier->phase(), SessionPhase::error);
}

// Each row gives the setup before one start (whether a sign-in happened, whether the cache is
// kept, whether the login has expired, and a fault on /api/v1) and the outcome expected from it.
// For example, the "panel unreachable, no cache" row still expects signedIn, flagged fromCache,
// but with no user or subscribe records.
TEST_F(SessionTest, StartupOutcomes) {
    struct Case {
        const char* name;
        bool signedInBefore;
        bool keepCache;
        bool expired;
        std::optional<demo::DemoFault> fault;
        SessionPhase phase;
        bool fromCache;
        bool withRecords;
    };
    const Case cases[] = {
        {"panel answers", true, true, false, std::nullopt, SessionPhase::signedIn, false, true},
        {"panel says not signed in, cache present", true, true, false,
         answering(Json{{"ret", -1}, {"msg", "请先登录"}}), SessionPhase::signedIn, true, true},
        {"panel unreachable, cache present", true, true, false, unavailable(),
         SessionPhase::signedIn, true, true},
        {"panel unreachable, no cache", true, false, false, unavailable(), SessionPhase::signedIn,
         true, false},
        {"no token", false, false, false, std::nullopt, SessionPhase::signedOut, false, false},
        {"sign-in expired", true, true, true, std::nullopt, SessionPhase::signedOut, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Signing out first means no token from the previous row leaks into this one.
        await(m_authStore->logout());
        m_backend->clearFaults();
        if (c.signedInBefore) {
            signInOnce();
        }
        if (!c.keepCache) {
            await(m_authStore->clearCache());
        }
        if (c.expired) {
            // An expiry one second in the past; the "sign-in expired" row expects this alone to
            // make the start signed out.
            m_preferences->setInt(AuthStore::kLoginExpiryKey,
                                  QDateTime::currentMSecsSinceEpoch() - 1000);
        }
        if (c.fault) {
            setFault(QStringLiteral("/api/v1/*"), *c.fault);
        }

        const auto notifier = makeNotifier(makeAdapter());
        const AuthState state = await(notifier->future());
        EXPECT_EQ(notifier->phase(), c.phase);
        EXPECT_EQ(state.fromCache, c.fromCache);
        EXPECT_EQ(state.user.has_value(), c.withRecords);
        EXPECT_EQ(state.subscribe.has_value(), c.withRecords);
        if (c.withRecords) {
            EXPECT_EQ(state.user->email(), m_backend->demoEmail());
        }
        if (c.phase == SessionPhase::signedIn) {
            // This includes the rows where the panel refuses or cannot be reached: a start that
            // ends signed in keeps the stored token.
            EXPECT_TRUE(await(m_authStore->getToken())) << "an off-line start never signs out";
        }
    }
}

// A failed refresh keeps phase, value and error exactly as they were. The following successful
// refresh shows fresh panel data again (fromCache false).
TEST_F(SessionTest, RefreshKeepsThePreviousDataWhenItFails) {
    const auto notifier = makeNotifier(makeAdapter());
    await(notifier->login(m_backend->demoEmail(), m_backend->demoPassword()));
    const AuthState before = *notifier->value();

    setFault(kUserInfoPath, unavailable());
    QSignalSpy changes(notifier.get(), &ProviderBase::changed);
    await(notifier->refresh());
    EXPECT_EQ(notifier->phase(), SessionPhase::signedIn);
    EXPECT_EQ(*notifier->value(), before);
    EXPECT_FALSE(notifier->error());

    m_backend->clearFaults();
    await(notifier->refresh());
    EXPECT_EQ(notifier->phase(), SessionPhase::signedIn);
    EXPECT_FALSE(notifier->value()->fromCache);
}

// refreshOrThrow reports the failure as an AppError, but leaves the phase and the previous value
// unchanged, just as refresh does.
TEST_F(SessionTest, ARefreshThatReportsItsOutcomeThrowsTheFailureAndKeepsTheData) {
    const auto notifier = makeNotifier(makeAdapter());
    await(notifier->login(m_backend->demoEmail(), m_backend->demoPassword()));
    const AuthState before = *notifier->value();

    setFault(kUserInfoPath, unavailable());
    EXPECT_TRUE(expectThrows<AppError>(notifier->refreshOrThrow()));
    EXPECT_EQ(notifier->phase(), SessionPhase::signedIn);
    EXPECT_EQ(*notifier->value(), before);

    m_backend->clearFaults();
    await(notifier->refreshOrThrow());
    EXPECT_FALSE(notifier->value()->fromCache);
    await(notifier->settlePendingWork());
}

// Only the first account request is delayed (times = 1, 1500 ms), and it is answered under the old
// account style, with an end date. The second refresh runs after the switch to unlimited and
// returns quickly without an end date. When the first refresh finally completes, the value must
// still have no end date.
TEST_F(SessionTest, OfOverlappingRefreshesTheOneBegunLastWinsWhateverOrderTheyEndIn) {
    const auto notifier = makeNotifier(makeAdapter());
    await(notifier->login(m_backend->demoEmail(), m_backend->demoPassword()));
    ASSERT_TRUE(notifier->value()->user->expiredAt());
    demo::DemoFault slowAccount;
    slowAccount.delay = std::chrono::milliseconds(1500);
    slowAccount.times = 1;
    setFault(kUserInfoPath, slowAccount);

    // The first reload's answer is written with an end date, then held back.
    auto older = notifier->refresh();
    // Gives the first request time to be answered under the old style before the style changes.
    QTest::qWait(400);
    m_backend->setAccountStyle(demo::AccountStyle::unlimited);
    await(notifier->refresh());
    ASSERT_FALSE(notifier->value()->user->expiredAt());
    await(std::move(older));

    EXPECT_FALSE(notifier->value()->user->expiredAt()) << "the older answer replaced the newer";
    await(notifier->settlePendingWork());
}

// No times limit, so every account request in this test takes 1500 ms. Logout happens while a
// refresh is still waiting. After that refresh ends, the phase, value, cached records, login
// expiry and token must all stay cleared.
TEST_F(SessionTest, ARefreshFinishingAfterSignOutNeitherSignsBackInNorCaches) {
    const auto notifier = makeNotifier(makeAdapter());
    await(notifier->login(m_backend->demoEmail(), m_backend->demoPassword()));
    demo::DemoFault slowAccount;
    slowAccount.delay = std::chrono::milliseconds(1500);
    setFault(kUserInfoPath, slowAccount);

    auto refreshing = notifier->refresh();
    await(notifier->logout());
    ASSERT_EQ(notifier->phase(), SessionPhase::signedOut);
    await(std::move(refreshing));

    EXPECT_EQ(notifier->phase(), SessionPhase::signedOut);
    EXPECT_EQ(*notifier->value(), AuthState::signedOut());
    EXPECT_FALSE(await(m_authStore->getCachedAuthState()).user) << "the sealed cache came back";
    EXPECT_FALSE(m_preferences->getInt(AuthStore::kLoginExpiryKey)) << "the validity came back";
    EXPECT_FALSE(await(m_authStore->getToken()));
    await(notifier->settlePendingWork());
}

TEST_F(SessionTest, BackpackPlanNameReplacesTheLevelNameOnlyWhenFetched) {
    // An active item without a name carries the default name, which still counts.
    setFault(QStringLiteral("/api/v1/backpack"),
             answering(Json{{"ret", 1}, {"active", {{"id", 9}}}}));
    const auto notifier = makeNotifier(makeAdapter());
    await(notifier->login(m_backend->demoEmail(), m_backend->demoPassword()));
    EXPECT_EQ(notifier->value()->user->className(), QStringLiteral("未知套餐"));

    // A start builds from the panel's own records.
    const auto restarted = makeNotifier(makeAdapter());
    // Startup does not take the backpack's default name, even though the backpack fault is still
    // in place.
    EXPECT_NE(await(restarted->future()).user->className(), QStringLiteral("未知套餐"));

    // A failed backpack keeps the panel's level name.
    setFault(QStringLiteral("/api/v1/backpack"), unavailable());
    const std::optional<QString> panelName = restarted->value()->user->className();
    await(restarted->refresh());
    // When the backpack cannot be fetched, the refresh still succeeds and keeps the class name
    // from the panel's own records.
    EXPECT_EQ(restarted->value()->user->className(), panelName);
    EXPECT_FALSE(restarted->value()->fromCache);
}

// The sign-in itself succeeds and stores the token, but the account fetch fails, so login throws
// and the phase becomes error. A later start with the panel back reads live data (isLoggedIn, not
// fromCache).
TEST_F(SessionTest, AccountFetchFailingAfterSignInIsAnErrorButKeepsTheToken) {
    setFault(kUserInfoPath, unavailable());
    const auto notifier = makeNotifier(makeAdapter());
    expectThrows<AppError>(notifier->login(m_backend->demoEmail(), m_backend->demoPassword()));
    EXPECT_EQ(notifier->phase(), SessionPhase::error);
    EXPECT_TRUE(await(m_authStore->getToken()));

    m_backend->clearFaults();
    const auto restarted = makeNotifier(makeAdapter());
    const AuthState state = await(restarted->future());
    EXPECT_TRUE(state.isLoggedIn);
    EXPECT_FALSE(state.fromCache);
}

// Logout must clear the notifier, the stored token, the cached records and the adapter's subscribe
// token. A new start afterwards settles signed out.
TEST_F(SessionTest, LogoutClearsTheSessionAndTheStores) {
    const auto adapter = makeAdapter();
    const auto notifier = makeNotifier(adapter);
    await(notifier->login(m_backend->demoEmail(), m_backend->demoPassword()));

    await(notifier->logout());
    EXPECT_EQ(notifier->phase(), SessionPhase::signedOut);
    EXPECT_EQ(*notifier->value(), AuthState::signedOut());
    EXPECT_FALSE(await(m_authStore->getToken()));
    EXPECT_FALSE(await(m_authStore->getCachedAuthState()).user);
    EXPECT_FALSE(adapter->subscribeToken());

    EXPECT_EQ(await(makeNotifier(makeAdapter())->future()), AuthState::signedOut());
}

}  // namespace
}  // namespace veyra
