/*
 * Widget tests for the home page over the signed-in fixture: loading and refresh behaviour, F5
 * reload, content width and centring, connecting with and without nodes, status lines and clock,
 * mode tabs, speed sampling, the traffic, plan and node-bar cards, and the bell and banner slots.
 * Most tests call showHome and waitForContent first, then move the tunnel with its setters and
 * read the page's accessors or accessible names. Waits use QTest::qWaitFor with a timeout so
 * timer-driven updates such as the one-second clock can land.
 */
#include <QLabel>
#include <QScrollArea>

#include "components/button.h"
#include "components/pull_refresh_area.h"
#include "components/toast.h"
#include "components/usage_bar.h"
#include "home_fixture.h"
#include "pages/home/connect_button.h"
#include "pages/home/home_format.h"
#include "pages/home/mode_selector.h"
#include "pages/home/plan_cards.h"
#include "pages/home/speed_chart.h"
#include "pages/home/status_label.h"
#include "pages/home/tunnel_card.h"
#include "support/coro_test.h"

namespace veyra::home_test {
namespace {

// Matches every subscription request, so one fault makes the node list fail.
const QString kSubscriptionPaths = QStringLiteral("/sumapi/*");
// The toast text expected when a connect is tried with no nodes.
const QString kNoNodes = QStringLiteral("节点列表为空，请下拉刷新后重试");

TEST_F(HomeUiTest, WhileTheSessionLoadsOnlyTheProgressCircleShows) {
    // Checked before the event loop turns, so a quick session cannot slip past.
    auto* home = new HomePage(*m_container, m_window.get());
    home->setGeometry(m_window->rect());
    // The page is built before the event loop runs, so the session must still be loading here for
    // the progress check to mean anything.
    ASSERT_EQ(m_container->authNotifierProvider().state(), FutureState::loading);
    EXPECT_TRUE(home->isShowingProgress());
    EXPECT_FALSE(home->tunnelCard()->isVisibleTo(home));
    EXPECT_FALSE(home->refreshButton()->isVisibleTo(home));
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

    ASSERT_TRUE(waitForContent(home));
    EXPECT_TRUE(home->tunnelCard()->isVisible());
    const auto& subscribe = m_container->authNotifierProvider().value()->subscribe;
    ASSERT_TRUE(subscribe);
    ASSERT_GE(subscribe->transferEnable(), 1) << "the demo account has a plan";
    EXPECT_TRUE(home->subscribeCard()->isVisible());
    EXPECT_FALSE(home->noSubscribeCard()->isVisible());
    EXPECT_TRUE(home->trafficCard()->isVisible());

    // A refresh keeps what is shown; only the refresh control spins.
    click(home->refreshButton());
    // A refresh keeps the loaded cards and shows only the busy control; the page never falls back
    // to the loading circle.
    EXPECT_TRUE(home->refreshButton()->isBusy());
    EXPECT_FALSE(home->isShowingProgress());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !home->refreshButton()->isBusy(); }, 20000));
    EXPECT_FALSE(home->isShowingProgress());
    EXPECT_TRUE(home->subscribeCard()->isVisible());
}

TEST_F(HomeUiTest, F5ReloadsTheSessionAndTheAreaSpinsMeanwhile) {
    HomePage* home = showHome();
    ASSERT_TRUE(waitForContent(home));
    // The backend now serves an account without expiry, so after F5 a missing expiredAt shows the
    // session really was fetched again.
    m_backend->setAccountStyle(demo::AccountStyle::unlimited);

    QTest::keyClick(m_window.get(), Qt::Key_F5);
    EXPECT_TRUE(home->scrollArea()->isRefreshing());
    EXPECT_TRUE(home->refreshButton()->isBusy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !home->scrollArea()->isRefreshing(); }, 20000));
    const auto& user = m_container->authNotifierProvider().value()->user;
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->expiredAt()) << "the session was not reloaded";
}

TEST_F(HomeUiTest, ContentIsAtMost680WideAndCentred) {
    HomePage* home = showHome();
    ASSERT_TRUE(waitForContent(home));
    // Lets the layout settle before geometry is read.
    QTest::qWait(50);
    const QRect card = home->tunnelCard()->geometry();
    EXPECT_EQ(card.width(), HomePage::kMaxContentWidth);
    const int viewport = home->scrollArea()->viewport()->width();
    // Centred in the viewport: a 960-wide viewport would put the card's left edge at (960 - 680) /
    // 2 = 140, with 1 px allowed for rounding.
    EXPECT_NEAR(card.left(), (viewport - HomePage::kMaxContentWidth) / 2, 1);

    m_window->resize(500, 680);
    home->setGeometry(m_window->rect());
    QTest::qWait(50);
    // Below the maximum width the card fills the window with a 16 px margin on the left.
    EXPECT_EQ(home->tunnelCard()->geometry().left(), 16);
}

TEST_F(HomeUiTest, ConnectingWithoutNodesSaysSoAndTheRefreshLoadsThemAgain) {
    // With all subscription paths failing, the session still loads but the server list ends in
    // error.
    setFault(kSubscriptionPaths, unavailable());
    HomePage* home = showHome();
    ASSERT_TRUE(waitForContent(home));
    FutureValue<QList<Server>>& servers = m_container->serversProvider();
    ASSERT_TRUE(QTest::qWaitFor([&] { return servers.state() == FutureState::error; }, 20000));

    click(home->tunnelCard()->connectButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Toast::shownIn(home).isEmpty(); }, 2000));
    const QList<Toast*> toasts = Toast::shownIn(home);
    EXPECT_EQ(toasts.last()->message(), kNoNodes);
    // The no-nodes toast stays for 4000 ms, and no tunnel call is made.
    EXPECT_EQ(toasts.last()->durationMs(), 4000);
    EXPECT_TRUE(tunnel().calls.isEmpty()) << "nothing was started";

    // The advice works: the refresh loads the failed node list again.
    m_backend->clearFaults();
    click(home->refreshButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !home->refreshButton()->isBusy(); }, 20000));
    ASSERT_EQ(servers.state(), FutureState::data);
    ASSERT_FALSE(servers.value()->isEmpty());

    click(home->tunnelCard()->connectButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tunnel().calls.isEmpty(); }, 2000));
    // With no node selected the page auto-selects over every loaded server.
    EXPECT_EQ(tunnel().calls,
              QStringList{QStringLiteral("connectAutoSelect %1").arg(servers.value()->size())});
}

TEST_F(HomeUiTest, TheButtonConnectsTheSelectedNodeInTheChosenModeAndDisconnects) {
    HomePage* home = showHome();
    ASSERT_TRUE(waitForContent(home));
    const QList<Server> servers = await(m_container->serversProvider().future());
    ASSERT_GE(servers.size(), 2);
    // Picks the second server so the connect call can be told apart from the first.
    m_container->selectedServerProvider().set(servers[1]);
    TunnelCard* card = home->tunnelCard();
    click(card->modeSelector()->globalTab());
    EXPECT_EQ(m_container->proxyModeProvider().value(), ProxyMode::global);

    ConnectButton* button = card->connectButton();
    EXPECT_EQ(button->accessibleName(), QStringLiteral("点击连接"));
    click(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tunnel().calls.isEmpty(); }, 2000));
    EXPECT_EQ(tunnel().calls, QStringList{QStringLiteral("connect %1").arg(servers[1].id())});
    EXPECT_EQ(tunnel().lastMode, ProxyMode::global);
    EXPECT_EQ(tunnel().lastUuid, m_container->authNotifierProvider().value()->user->uuid());

    // While busy a tap does nothing.
    tunnel().become(TunnelStatus::connecting);
    // A connecting tunnel makes the button busy, and a click while busy adds no call.
    EXPECT_TRUE(button->isBusy());
    click(button);
    QTest::qWait(50);
    EXPECT_EQ(tunnel().calls.size(), 1);

    // Connected switches the button to its disconnect role.
    tunnel().connectedSince(QDateTime::currentDateTimeUtc(), QStringLiteral("203.0.113.7"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("断开连接"));
    click(button);
    // The disconnect moves the tunnel back to disconnected, so the label returns at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tunnel().calls.size() == 2; }, 2000));
    EXPECT_EQ(tunnel().calls.last(), QStringLiteral("disconnect"));
    EXPECT_EQ(button->accessibleName(), QStringLiteral("点击连接"));

    // In the error state a tap tries again.
    tunnel().become(TunnelStatus::error);
    // From the error state a click connects again to the same selected node.
    click(button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return tunnel().calls.size() == 3; }, 2000));
    EXPECT_EQ(tunnel().calls.last(), QStringLiteral("connect %1").arg(servers[1].id()));
}

TEST_F(HomeUiTest, StatusLinesFollowTheTunnel) {
    HomePage* home = showHome();
    ASSERT_TRUE(waitForContent(home));
    StatusLabel* status = home->tunnelCard()->statusLabel();
    EXPECT_EQ(status->word(), QStringLiteral("未连接"));
    EXPECT_EQ(status->detail(), QStringLiteral("等待连接到安全网络"));

    tunnel().become(TunnelStatus::connecting);
    EXPECT_EQ(status->word(), QStringLiteral("连接中…"));
    EXPECT_EQ(status->detail(), QStringLiteral("正在建立安全连接"));
    tunnel().setProgress(QStringLiteral("正在测速"));
    EXPECT_EQ(status->detail(), QStringLiteral("正在测速"));

    // Connected 27 h 3 min 9 s ago, so the detail reads 27:03:09 right away.
    const QDateTime since = QDateTime::currentDateTimeUtc().addSecs(-(27 * 3600 + 3 * 60 + 9));
    tunnel().connectedSince(since, QStringLiteral("203.0.113.7"));
    EXPECT_EQ(status->word(), QStringLiteral("已连接"));
    EXPECT_EQ(status->detail(), QStringLiteral("已连接 27:03:09"));
    EXPECT_EQ(status->exitIp(), QStringLiteral("203.0.113.7"));
    EXPECT_TRUE(home->tunnelCard()->isClockRunning());
    // The clock ticks once a second, so the next value appears within 2.5 s.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return status->detail() == QStringLiteral("已连接 27:03:10"); }, 2500));

    tunnel().become(TunnelStatus::disconnecting);
    EXPECT_EQ(status->word(), QStringLiteral("断开中…"));
    EXPECT_EQ(status->detail(), QString());
    EXPECT_EQ(status->exitIp(), QString());
    // Leaving connected clears the detail and exit IP and stops the clock.
    EXPECT_FALSE(home->tunnelCard()->isClockRunning());

    tunnel().become(TunnelStatus::error);
    EXPECT_EQ(status->word(), QStringLiteral("连接失败"));
    EXPECT_EQ(status->detail(), QStringLiteral("请检查节点配置或网络"));

    // A connection time in the future (the system clock was set back) shows zero, not less.
    tunnel().connectedSince(QDateTime::currentDateTimeUtc().addSecs(3600), std::nullopt);
    // A connection time an hour ahead clamps the elapsed time to zero, and the clock keeps
    // counting from there.
    EXPECT_EQ(status->detail(), QStringLiteral("已连接 00:00:00"));
    EXPECT_EQ(status->exitIp(), QString());
    QTest::qWait(1100);
    EXPECT_EQ(status->detail(), QStringLiteral("已连接 00:00:01"));
}

TEST_F(HomeUiTest, TheDirectModeSelectsNeitherTab) {
    HomePage* home = showHome();
    ModeSelector* modes = home->tunnelCard()->modeSelector();
    // The default mode selects the rules tab; direct mode selects neither.
    EXPECT_TRUE(modes->rulesTab()->isSelected());
    EXPECT_FALSE(modes->globalTab()->isSelected());
    m_container->proxyModeProvider().set(ProxyMode::direct);
    EXPECT_FALSE(modes->rulesTab()->isSelected());
    EXPECT_FALSE(modes->globalTab()->isSelected());
    m_container->proxyModeProvider().set(ProxyMode::global);
    EXPECT_TRUE(modes->globalTab()->isSelected());
    EXPECT_EQ(modes->rulesTab()->accessibleName(), QStringLiteral("智能分流"));
    EXPECT_EQ(modes->globalTab()->accessibleName(), QStringLiteral("全局代理"));
}

TEST_F(HomeUiTest, TheSpeedCardShowsTheRatesAndSamplesEverySecond) {
    HomePage* home = showHome();
    SpeedChartCard* speeds = home->tunnelCard()->speedCard();
    // The card takes one sample as it is built, before any timer fires.
    const qsizetype before = speeds->chart()->samples().size();
    EXPECT_GE(before, 1) << "one sample as the card is made";
    tunnel().setSpeeds(1048576, 1023);
    // The rates show as soon as speeds change while disconnected; the chart catches up on its own
    // timer within 2.5 s.
    EXPECT_EQ(speeds->downloadText(), QStringLiteral("1.00 MB/s"));
    EXPECT_EQ(speeds->uploadText(), QStringLiteral("1023 B/s"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return speeds->chart()->samples().last() == SpeedSample{1048576, 1023};
        },
        2500));
    // 45 extra samples overflow the buffer, which the assertion requires to stop at kCapacity.
    for (int i = 0; i < 45; ++i) {
        speeds->sample();
    }
    EXPECT_EQ(speeds->chart()->samples().size(), SpeedSamples::kCapacity);
}

TEST_F(HomeUiTest, WhileConnectedRatesChartAndClockChangeTogetherOnTheTick) {
    HomePage* home = showHome();
    SpeedChartCard* speeds = home->tunnelCard()->speedCard();
    StatusLabel* status = home->tunnelCard()->statusLabel();
    tunnel().connectedSince(QDateTime::currentDateTimeUtc().addSecs(-5),
                            QStringLiteral("203.0.113.7"));
    // Once connected, the status clock's tick drives sampling instead of the card's own timer.
    EXPECT_FALSE(speeds->isSelfTimed()) << "the clock's tick samples now";
    // Wait for a tick, then change the speeds just after it: nothing shows until the next one.
    const QString firstDetail = status->detail();
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->detail() != firstDetail; }, 2500));
    const QString detail = status->detail();
    const qsizetype samples = speeds->chart()->samples().size();
    tunnel().setSpeeds(2048, 1024);
    // Speeds changed just after a tick stay hidden until the next tick, which updates rate, chart
    // and clock together.
    EXPECT_EQ(speeds->downloadText(), QStringLiteral("0 B/s"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->detail() != detail; }, 2500));
    EXPECT_EQ(speeds->downloadText(), QStringLiteral("2.0 KB/s"));
    EXPECT_EQ(speeds->chart()->samples().size(),
              std::min<qsizetype>(samples + 1, SpeedSamples::kCapacity));
    EXPECT_EQ(speeds->chart()->samples().last(), (SpeedSample{2048, 1024}));

    tunnel().become(TunnelStatus::disconnected);
    // Back to disconnected the card times itself again and shows new speeds immediately.
    EXPECT_TRUE(speeds->isSelfTimed());
    tunnel().setSpeeds(0, 0);
    EXPECT_EQ(speeds->downloadText(), QStringLiteral("0 B/s")) << "at once when disconnected";
}

TEST_F(HomeUiTest, TrafficAboveTheQuotaFillsTheBarInTheErrorColour) {
    // The card is built on its own, without the page, so only setTraffic feeds it.
    TrafficCard card;
    constexpr qint64 kGiB = qint64{1} << 30;
    card.setTraffic(12 * kGiB, 10 * kGiB);
    EXPECT_DOUBLE_EQ(card.bar()->fraction(), 1.0);
    EXPECT_EQ(card.bar()->level(), UsageLevel::critical);
    EXPECT_EQ(card.header(), QStringLiteral("12.00GB / 10.00GB"));
    EXPECT_EQ(card.footer(), QStringLiteral("剩余 0B  ·  已用 100.0%"));
}

TEST_F(HomeUiTest, ThePlanCardNamesThePlanAndItsExpiry) {
    HomePage* home = showHome();
    ASSERT_TRUE(waitForContent(home));
    const UserInfo user = *m_container->authNotifierProvider().value()->user;
    SubscribeCard* card = home->subscribeCard();
    // Falls back to the default title when the user has no class name; the expiry line must match
    // the helper's text for the same user.
    EXPECT_EQ(card->title(), user.className().value_or(QStringLiteral("当前套餐")));
    EXPECT_EQ(card->expiryLine(), expiryText(user.expiredAt(), QDateTime::currentDateTime()).text);
    EXPECT_EQ(card->renewButton()->accessibleName(), QStringLiteral("续费"));
}

TEST_F(HomeUiTest, BellAndBannerSlotsStayEmptyUntilFilled) {
    HomePage* home = showHome();
    ASSERT_TRUE(waitForContent(home));
    const int cardTop = home->tunnelCard()->y();
    // A fixed 40 px banner must push the tunnel card down by at least its height.
    auto* banner = new QWidget;
    banner->setFixedHeight(40);
    home->setUrgentBanner(banner);
    auto* bell = new Button(QStringLiteral("通知"), ButtonVariant::text);
    home->setBell(bell);
    QTest::qWait(50);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_TRUE(bell->isVisible());
    EXPECT_GE(home->tunnelCard()->y(), cardTop + 40);
    // The bell sits to the right of the refresh button.
    EXPECT_GT(bell->mapTo(home, QPoint()).x(), home->refreshButton()->mapTo(home, QPoint()).x());
}

}  // namespace
}  // namespace veyra::home_test

namespace veyra::home_test {
namespace {

TEST_F(HomeUiTest, PanelTextIsShownAsPlainText) {
    SubscribeCard card(*m_container);
    card.resize(600, 160);
    const QString name = QStringLiteral("<b>年付</b><img src=x>");
    // Markup in a plan name is shown as typed, so the label must use plain text; the reset day 5
    // and no expiry fill the badge and the permanent line.
    card.setPlan(name, std::nullopt, 5);
    auto* title = card.findChild<QLabel*>(QStringLiteral("planTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(card.title(), name);
    EXPECT_TRUE(title->text().startsWith(QStringLiteral("<b>")));
    EXPECT_EQ(card.resetBadge(), QStringLiteral("每月5日重置"));
    EXPECT_EQ(card.expiryLine(), QStringLiteral("永久有效"));

    // With nothing known the title falls back and the badge is empty.
    card.setPlan(std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(card.title(), QStringLiteral("当前套餐"));
    EXPECT_EQ(card.resetBadge(), QString());
}

TEST_F(HomeUiTest, TheNodeBarSitsUnderTheSpeeds) {
    HomePage* home = showHome();
    ASSERT_TRUE(waitForContent(home));
    TunnelCard* card = home->tunnelCard();
    const int bareHeight = card->height();
    auto* bar = new QWidget;
    bar->setFixedHeight(56);
    card->setNodeBar(bar);
    QTest::qWait(50);
    EXPECT_EQ(card->nodeBar(), bar);
    EXPECT_TRUE(bar->isVisible());
    // QRect::bottom is top + height - 1, so + 1 is the first row under the speed card, and 16 is
    // the gap above the bar; the card grows by that gap plus the bar's 56 px.
    EXPECT_EQ(bar->y(), card->speedCard()->geometry().bottom() + 1 + 16);
    EXPECT_EQ(card->height(), bareHeight + 16 + 56);
}

}  // namespace
}  // namespace veyra::home_test
