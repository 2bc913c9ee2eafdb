/*
 * Tests the home check-in row and the signed-in shell navigator against the demo backend. setFault
 * replaces the answer of a chosen API path with a failure or with given JSON. The check-in tests
 * follow the row's busy and checked-in flags, its button and the newest toast. ShellNavigatorTest
 * builds the signed-in page the way the router does and waits for content and, optionally, plans.
 * It then drives renew, which either pushes a checkout above the shell or shows a notice.
 * shopAnswer shapes shop replies so that the plan is either renewable or not.
 */
#include "components/button.h"
#include "components/page_stack.h"
#include "components/toast.h"
#include "home_fixture.h"
#include "pages/checkout/checkout_page.h"
#include "pages/home/check_in_row.h"
#include "pages/home/plan_cards.h"
#include "pages/root/default_router_pages.h"
#include "pages/shell/main_shell.h"
#include "pages/shell/shell_navigator.h"

namespace veyra::home_test {
namespace {

// Takes the last entry Toast::shownIn gives for the anchor, or null when it gives none.
Toast* lastToast(QWidget* anchor) {
    const QList<Toast*> toasts = Toast::shownIn(anchor);
    return toasts.isEmpty() ? nullptr : toasts.last();
}

TEST_F(HomeUiTest, CheckInAsksThePanelAndAnEarlierCheckInTodayCountsToo) {
    m_window->show();
    auto* row = new CheckInRow(*m_container, m_window.get());
    row->resize(400, 40);
    row->show();
    ASSERT_TRUE(row->checkInButton()->isVisible());
    EXPECT_EQ(row->checkInButton()->accessibleName(), QStringLiteral("签到"));

    // While the request runs, the row is busy and the button is hidden; the wait allows up to 20
    // seconds.
    click(row->checkInButton());
    EXPECT_TRUE(row->isBusy());
    EXPECT_FALSE(row->checkInButton()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->isBusy(); }, 20000));
    EXPECT_TRUE(row->isCheckedIn());
    EXPECT_FALSE(row->checkInButton()->isVisible());
    ASSERT_NE(lastToast(row), nullptr);
    // Only the start of the success message is fixed, so just the prefix is compared.
    EXPECT_TRUE(lastToast(row)->message().startsWith(QStringLiteral("签到成功")))
        << lastToast(row)->message().toStdString();
    EXPECT_EQ(lastToast(row)->kind(), ToastKind::normal);

    // A new row offers the button again; the panel's refusal counts as checked in.
    auto* again = new CheckInRow(*m_container, m_window.get());
    again->show();
    ASSERT_FALSE(again->isCheckedIn());
    click(again->checkInButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again->isBusy(); }, 20000));
    EXPECT_TRUE(again->isCheckedIn());
    ASSERT_NE(lastToast(again), nullptr);
    EXPECT_EQ(lastToast(again)->message(), QStringLiteral("您今天已经签到过了，明天再来吧"));
    EXPECT_EQ(lastToast(again)->kind(), ToastKind::normal);
}

TEST_F(HomeUiTest, AFailedCheckInShowsTheErrorAndKeepsTheButton) {
    // doCheckIn is made to fail, so the button must stay, the toast must be an error, and the raw
    // "Exception: " prefix must not show.
    setFault(QStringLiteral("/api/v1/doCheckIn"), unavailable());
    m_window->show();
    auto* row = new CheckInRow(*m_container, m_window.get());
    row->show();
    click(row->checkInButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !row->isBusy(); }, 20000));
    EXPECT_FALSE(row->isCheckedIn());
    EXPECT_TRUE(row->checkInButton()->isVisible());
    ASSERT_NE(lastToast(row), nullptr);
    EXPECT_EQ(lastToast(row)->kind(), ToastKind::error);
    EXPECT_FALSE(lastToast(row)->message().contains(QStringLiteral("Exception: ")));
}

// A shop whose one plan has the given id: on sale monthly, or only as a one-time item that has
// no period to renew with.
Json shopAnswer(qint64 planId, bool monthly) {
    Json items = Json::array();
    // The monthly item has status 1 and class equal to the plan id, with a 30-day expiry.
    if (monthly) {
        items.push_back(
            {{"id", planId},
             {"status", 1},
             {"price", "15.00"},
             {"name", "月付"},
             {"content", {{"bandwidth", 100}, {"class", planId}, {"class_expire", 30}}}});
    } else {
        // Otherwise ids planId to planId+5 all have status 0, and the one item with status 1 is
        // planId+50, which has no content.
        for (int i = 0; i < 6; ++i) {
            items.push_back(
                {{"id", planId + i}, {"status", 0}, {"price", "15.00"}, {"name", "旧"}});
        }
        items.push_back({{"id", planId + 50}, {"status", 1}, {"price", "99.00"}, {"name", "特惠"}});
    }
    // The reply lists one group key with its description, and data maps that key to the items.
    return {{"ret", 1},
            {"msg", "获取成功"},
            {"shops",
             {{"keys", Json::array({"测试套餐"})},
              {"desc", Json::array({Json::array({"100G 流量"})})},
              {"data", {{"测试套餐", items}}}}}};
}

class ShellNavigatorTest : public HomeUiTest {
protected:
    // The signed-in page as the router makes it; returns its home tab once it shows the plan
    // (and, unless told otherwise, once the shop's plans have come).
    HomePage* showSignedIn(bool waitForPlans = true) {
        // The navigator is parented to the window and resized to fill it; a zero transition lets
        // pushes show at once.
        m_navigator = makeSignedInPage(*m_container, m_window.get());
        m_navigator->setGeometry(m_window->rect());
        m_navigator->stack()->setTransitionDuration(0);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        auto* home = qobject_cast<HomePage*>(m_navigator->shell()->page(0));
        EXPECT_NE(home, nullptr);
        if (home != nullptr) {
            EXPECT_TRUE(waitForContent(home));
            // With waitForPlans false this check always passes, leaving the plans still loading.
            EXPECT_TRUE(
                !waitForPlans ||
                QTest::qWaitFor(
                    [&] { return m_container->plansProvider().state() != FutureState::loading; },
                    20000));
        }
        return home;
    }

    qint64 demoPlanId() {
        // The demo account's plan id, read the way the screen reads it.
        const auto container = makeContainer();
        container->authNotifierProvider().value();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return container->authNotifierProvider().state() != FutureState::loading; },
            20000));
        return container->authNotifierProvider().value()->user->planId().value_or(-1);
    }

    ShellNavigator* m_navigator = nullptr;
};

TEST_F(ShellNavigatorTest, TheHomeTabIsTheFirstPageOfTheShellUnderTheNavigator) {
    HomePage* home = showSignedIn();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(m_navigator->stack()->depth(), 1);
    EXPECT_EQ(m_navigator->stack()->top(), m_navigator->shell());
    EXPECT_TRUE(home->isVisible());
}

TEST_F(ShellNavigatorTest, RenewOpensTheCheckoutOverTheShellAndBackReturns) {
    const qint64 planId = demoPlanId();
    ASSERT_GE(planId, 0);
    // The shop offers a monthly item for the demo plan, so renew can open the checkout.
    setFault(QStringLiteral("/api/v1/shop"), answering(shopAnswer(planId, true)));
    HomePage* home = showSignedIn();
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(home->subscribeCard()->renewButton()->isVisible());

    click(home->subscribeCard()->renewButton());
    ASSERT_EQ(m_navigator->stack()->depth(), 2);
    auto* checkout = qobject_cast<CheckoutPage*>(m_navigator->stack()->top());
    ASSERT_NE(checkout, nullptr);
    // The checkout receives the user's plan id and the monthly period from the shop item.
    EXPECT_EQ(checkout->planId(), planId);
    EXPECT_EQ(checkout->period(), SubscriptionPeriod::monthly);
    EXPECT_EQ(checkout->title(), QStringLiteral("确认订单"));
    ASSERT_FALSE(checkout->confirmTexts().isEmpty());
    EXPECT_EQ(checkout->confirmTexts().first(), QStringLiteral("测试套餐"));
    EXPECT_TRUE(checkout->isVisible());
    EXPECT_FALSE(m_navigator->shell()->isVisible());

    // A second renew while the checkout is open opens nothing more.
    home->renew();
    EXPECT_EQ(m_navigator->stack()->depth(), 2);

    EXPECT_EQ(checkout->backButton()->accessibleName(), QStringLiteral("返回"));
    click(checkout->backButton());
    EXPECT_EQ(m_navigator->stack()->depth(), 1);
    EXPECT_TRUE(m_navigator->shell()->isVisible());
    // Back once more does not pop the shell.
    m_navigator->close(m_navigator->shell());
    EXPECT_EQ(m_navigator->stack()->depth(), 1);
}

TEST_F(ShellNavigatorTest, RenewRightAfterSignInWaitsForTheShop) {
    const qint64 planId = demoPlanId();
    ASSERT_GE(planId, 0);
    // The shop answers slowly: "续费" is pressed while the plans are still on their way.
    demo::DemoFault slowShop = answering(shopAnswer(planId, true));
    // The 5-second delay keeps the plans loading when renew is pressed, because
    // showSignedIn(false) does not wait for them.
    slowShop.delay = std::chrono::milliseconds(5000);
    setFault(QStringLiteral("/api/v1/shop"), slowShop);
    HomePage* home = showSignedIn(false);
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(m_container->plansProvider().state(), FutureState::loading);

    click(home->subscribeCard()->renewButton());
    click(home->subscribeCard()->renewButton());  // an impatient second press opens no more
    // The checkout opens once the shop answers, and 200 ms later depth is still 2, so the second
    // press queued nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_navigator->stack()->depth() == 2; }, 20000));
    EXPECT_NE(qobject_cast<CheckoutPage*>(m_navigator->stack()->top()), nullptr);
    QTest::qWait(200);
    EXPECT_EQ(m_navigator->stack()->depth(), 2);
    EXPECT_EQ(lastToast(home), nullptr) << "no notice that the plan is not in the shop";
}

TEST_F(ShellNavigatorTest, RenewSaysWhyWhenThePlanCannotBeBoughtAgain) {
    const qint64 planId = demoPlanId();
    ASSERT_GE(planId, 0);
    struct Case {
        Json shop;
        QString notice;
    };
    // In the first case the shop lacks the plan id; in the second the plan has no item with status
    // 1.
    const QList<Case> cases = {
        {shopAnswer(planId + 1000, true), QStringLiteral("请前往「商店」页面选择套餐续费")},
        {shopAnswer(planId, false), QStringLiteral("该套餐暂无可购买周期")},
    };
    for (const Case& c : cases) {
        setFault(QStringLiteral("/api/v1/shop"), answering(c.shop));
        // Invalidating makes the plans reload with the new fault instead of reusing the previous
        // answer.
        m_container->plansProvider().invalidate();
        HomePage* home = showSignedIn();
        ASSERT_NE(home, nullptr);
        ASSERT_EQ(m_container->plansProvider().state(), FutureState::data);
        click(home->subscribeCard()->renewButton());
        ASSERT_NE(lastToast(home), nullptr);
        EXPECT_EQ(lastToast(home)->message(), c.notice);
        // These notices stay for 4000 ms, and no page is pushed.
        EXPECT_EQ(lastToast(home)->durationMs(), 4000);
        EXPECT_EQ(m_navigator->stack()->depth(), 1);
        // The navigator is deleted so the next case builds a fresh one in the same window.
        delete m_navigator;
    }
}

}  // namespace
}  // namespace veyra::home_test
