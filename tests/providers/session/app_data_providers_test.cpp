/*
 * Tests the panel data providers that an AppContainer exposes: the servers list, the panel
 * loaders, the Telegram notice list and the counters built on it. restart() builds a new container
 * over a fresh adapter but shares the fixture's auth store and preferences. A servers cache
 * written by one container is therefore what the next container falls back on. Faults are set on
 * the fixture's backend before a restart, so that container's first load meets them.
 */
#include "support/session/session_fixture.h"

#include "auth/auth_store.h"
#include "panel/adapters/vexl_adapter.h"
#include "platform/memory/memory_preferences_store.h"
#include "providers/app_container.h"
#include "support/coro_test.h"

#include <QSignalSpy>
#include <QTest>

namespace veyra {
namespace {

// Path pattern given to setFault; the tests rely on it covering the servers download, so one fault
// makes that download fail.
const QString kSubscriptionPaths = QStringLiteral("/sumapi/*");

class PanelDataTest : public SessionTest {
protected:
    // A container as startup builds it, over a fresh adapter (nothing kept from earlier runs).
    std::unique_ptr<AppContainer> restart() const {
        // Only the adapter is new on each call; m_authStore and m_preferences are the fixture's,
        // so stored tokens and caches carry over from one restart to the next.
        return std::make_unique<AppContainer>(nullptr, m_authStore, makeAdapter(), m_preferences,
                                              false, Platform{});
    }
};

// The first restart downloads the list and writes the cache. The second restart runs with the
// download failing and must return exactly the cached list, in the data state and with no error,
// so the fallback fully hides the failure.
TEST_F(PanelDataTest, ServersAreCachedAndServeAsFallback) {
    signInOnce();
    const QList<Server> downloaded = await(restart()->serversProvider().future());
    ASSERT_FALSE(downloaded.isEmpty());
    const auto cache = await(m_authStore->getServersCache());
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->size(), downloaded.size());

    setFault(kSubscriptionPaths, unavailable());
    const auto offline = restart();
    EXPECT_EQ(await(offline->serversProvider().future()), downloaded);
    EXPECT_EQ(offline->serversProvider().state(), FutureState::data);
    EXPECT_FALSE(offline->serversProvider().error());
}

// The expected message comes from calling the adapter directly under the same fault. With nothing
// cached, the provider must fail with that same download error rather than a text of its own.
TEST_F(PanelDataTest, ServersFailWithTheDownloadErrorWhenTheCacheIsEmpty) {
    signInOnce();
    setFault(kSubscriptionPaths, unavailable());
    const auto direct = expectThrows<AppError>(makeAdapter()->getServers());
    ASSERT_TRUE(direct);

    const auto container = restart();
    const auto failure = expectThrows<AppError>(container->serversProvider().future());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message(), direct->message());
    EXPECT_EQ(container->serversProvider().state(), FutureState::error);
}

// Every /api/v1 call fails here. The links, announcement and notice loaders settle on an empty
// value or nullopt, while the plans loader settles in the error state.
TEST_F(PanelDataTest, FailureRulesOfThePanelLoaders) {
    signInOnce();
    setFault(QStringLiteral("/api/v1/*"), unavailable());
    const auto container = restart();
    EXPECT_TRUE(await(container->communityLinksProvider().future()).isEmpty());
    EXPECT_EQ(await(container->announcementProvider().future()), std::nullopt);
    EXPECT_TRUE(await(container->tgNoticeListProvider().future()).isEmpty());
    // Only the plan list lets its failure through.
    expectThrows<AppError>(container->plansProvider().future());
    EXPECT_EQ(container->plansProvider().state(), FutureState::error);

    m_backend->clearFaults();
    // The error state stays until invalidate() is called; only then does the next future() load
    // again, now without faults.
    container->plansProvider().invalidate();
    EXPECT_FALSE(await(container->plansProvider().future()).isEmpty());
}

// No signInOnce() here, so the container starts with no token. The notice list reloads on login,
// which is the first settled signal, and again on logout, which is the second; each wait allows up
// to 30 s.
TEST_F(PanelDataTest, TgNoticesFollowTheSignedInFlag) {
    const auto container = restart();
    auto& notices = container->tgNoticeListProvider();
    EXPECT_TRUE(await(notices.future()).isEmpty()) << "nobody signed in";

    QSignalSpy reloads(&notices, &FutureValueBase::settled);
    await(
        container->authNotifierProvider().login(m_backend->demoEmail(), m_backend->demoPassword()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloads.count() >= 1; }, 30000));
    EXPECT_FALSE(notices.value()->isEmpty());

    await(container->authNotifierProvider().logout());
    ASSERT_TRUE(QTest::qWaitFor([&] { return reloads.count() >= 2; }, 30000));
    EXPECT_TRUE(notices.value()->isEmpty());
}

}  // namespace
}  // namespace veyra

namespace veyra {
namespace {

// The counters follow the notice list together with the read set. Each markRead or markAllRead
// changes them at once, with no waiting and no reload. For example, with 4 notices, marking the
// first read leaves a count of 3, and marking all of them read leaves 0 and no urgent notice.
TEST_F(PanelDataTest, ReadingEveryNoticeClearsTheCountersWithoutReloading) {
    const auto container = restart();
    auto& count = container->unreadTgNoticeCountProvider();
    auto& urgent = container->urgentTgNoticeProvider();
    EXPECT_EQ(count.value(), 0) << "nobody signed in";
    EXPECT_EQ(urgent.value(), std::nullopt);

    auto& notices = container->tgNoticeListProvider();
    QSignalSpy loads(&notices, &FutureValueBase::settled);
    await(
        container->authNotifierProvider().login(m_backend->demoEmail(), m_backend->demoPassword()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return count.value() > 0; }, 30000));
    // The number of list loads after sign-in; the final check proves that marking notices read
    // caused no further load.
    const int loadsBefore = static_cast<int>(loads.count());

    QList<qint64> ids;
    bool anyUrgent = false;
    for (const TgNotice& notice : *notices.value()) {
        ids.append(notice.id());
        anyUrgent = anyUrgent || notice.isUrgent();
    }
    // An urgent notice is reported exactly when at least one loaded notice is urgent.
    EXPECT_EQ(urgent.value().has_value(), anyUrgent);
    container->tgNoticeReadProvider().markRead(ids.first());
    EXPECT_EQ(count.value(), ids.size() - 1);
    container->tgNoticeReadProvider().markAllRead(ids);
    EXPECT_EQ(count.value(), 0);
    EXPECT_EQ(urgent.value(), std::nullopt);
    EXPECT_EQ(loads.count(), loadsBefore);
}

}  // namespace
}  // namespace veyra
