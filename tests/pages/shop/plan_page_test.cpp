/*
 * Drives PlanPage against the demo backend of the ShopUiTest fixture. Each test builds or opens
 * the page and waits for its StateView to leave loading, then checks one area: the listed cards,
 * the error and retry path, pull-to-refresh through wheel events, or opening a plan's detail
 * through the shell navigator. A fault set on a panel path before the page is shown makes its
 * first fetch fail. Setting an empty fault on that path lets the next fetch succeed.
 */
#include "pages/shop/plan_page.h"

#include <QWheelEvent>

#include "components/button.h"
#include "components/page_stack.h"
#include "components/pull_refresh_area.h"
#include "components/state_view.h"
#include "pages/root/default_router_pages.h"
#include "pages/shell/main_shell.h"
#include "pages/shell/shell_navigator.h"
#include "pages/shop/plan_card.h"
#include "pages/shop/plan_detail_page.h"
#include "pages/shop/shop_widgets.h"
#include "shop_fixture.h"
#include "support/accessibility.h"

namespace veyra::shop_test {
namespace {

// Searches the page's cards for an exact title match and returns null when none matches, so
// callers assert non-null before using the card.
PlanCard* cardTitled(PlanPage* page, const QString& title) {
    for (PlanCard* card : page->planCards()) {
        if (card->title() == title) {
            return card;
        }
    }
    return nullptr;
}

// Waits up to 20 seconds for the state view to leave loading. Content and error both end the wait,
// so callers still check which state they got.
bool waitForPlans(PlanPage* page) {
    return QTest::qWaitFor([&] { return page->stateView()->state() != StateView::State::loading; },
                           20000);
}

TEST_F(ShopUiTest, TheShopListsThePlansInTheirOrderWithTagsAndStartingPrices) {
    auto* page = show(new PlanPage(*m_container));
    ASSERT_TRUE(waitForPlans(page));
    ASSERT_EQ(page->stateView()->state(), StateView::State::content);
    QStringList titles;
    for (const PlanCard* card : page->planCards()) {
        titles.append(card->title());
    }
    // The titles are compared as one list, so both the five plan names and their order on the page
    // must match.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("基础套餐"), QStringLiteral("标准套餐"),
                                   QStringLiteral("高级套餐"), QStringLiteral("极速年卡"),
                                   QStringLiteral("无限畅享")}));
    // An empty string here means no empty-state message is set while plans are shown.
    EXPECT_EQ(page->emptyText(), QString());

    PlanCard* rocket = cardTitled(page, QStringLiteral("极速年卡"));
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->icon()->emoji(), QStringLiteral("🚀"));
    EXPECT_EQ(rocket->priceText(), QStringLiteral("¥198.00/年付"));
    EXPECT_EQ(rocket->tagTexts(),
              (QStringList{QStringLiteral("2.0 TB/月"), QStringLiteral("8 设备"),
                           QStringLiteral("30节点"), QStringLiteral("VIP3")}));
    EXPECT_EQ(rocket->subtitle(), QStringLiteral("全球专线，晚高峰不降速"));

    PlanCard* unlimited = cardTitled(page, QStringLiteral("无限畅享"));
    ASSERT_NE(unlimited, nullptr);
    // This plan's card is expected to show no emoji, unlike the one checked above.
    EXPECT_EQ(unlimited->icon()->emoji(), QString());
    EXPECT_EQ(unlimited->priceText(), QStringLiteral("¥50.00/月付"));
    // Only the first two tags are checked, so tags after them can change without failing the test.
    EXPECT_EQ(unlimited->tagTexts().mid(0, 2),
              (QStringList{QStringLiteral("不限流量"), QStringLiteral("不限设备")}));
    // The accessibility helper is expected to report nothing for this page.
    EXPECT_EQ(unnamedControls(page), "");
}

TEST_F(ShopUiTest, AFailedOrderListLeavesNoBannersAndAFailedShopOffersRetry) {
    // Both the pending-order list and the shop fail, so both of the page's fetches take their
    // failure paths in one run.
    setFault(QStringLiteral("/api/v1/order"), unavailable());
    setFault(QStringLiteral("/api/v1/shop"), unavailable());
    auto* page = new PlanPage(*m_container);
    int banners = 0;
    // The factory is installed before show() so that any banner the first load would build goes
    // through this counter instead of a real widget.
    page->setPendingBannerFactory([&](const Order&, std::function<void()>) {
        ++banners;
        return new QWidget;
    });
    show(page);
    ASSERT_TRUE(waitForPlans(page));
    EXPECT_EQ(page->stateView()->state(), StateView::State::error);
    ASSERT_TRUE(page->stateView()->retryButton()->isVisible());
    // Awaiting fetchPending directly ensures the order fetch has finished, not only the shop's,
    // before the banner count is read.
    await(page->fetchPending());
    EXPECT_TRUE(page->pendingOrders().isEmpty());
    EXPECT_EQ(banners, 0);

    // An empty fault clears the shop failure, so the retry reaches the working demo backend.
    setFault(QStringLiteral("/api/v1/shop"), {});
    click(page->stateView()->retryButton());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->stateView()->state() == StateView::State::content; }, 20000));
    // Five cards, the same count as the healthy listing in the first test.
    EXPECT_EQ(page->planCards().size(), 5);
}

TEST_F(ShopUiTest, PullingPastTheTopReloadsTheShop) {
    setFault(QStringLiteral("/api/v1/shop"), unavailable());
    auto* page = new PlanPage(*m_container);
    show(page);
    ASSERT_TRUE(waitForPlans(page));
    ASSERT_EQ(page->stateView()->state(), StateView::State::error);
    // The page is forced into its content face after the failed load, so a pull has to start from
    // the scroll area rather than from the retry button.
    page->stateView()->showContent();

    setFault(QStringLiteral("/api/v1/shop"), {});
    // Two wheel notches upward at the top make one pull.
    for (int notch = 0; notch < 2; ++notch) {
        // A y angle delta of +120 is one upward notch.
        QWheelEvent event(QPointF(50, 50), page->scrollArea()->mapToGlobal(QPointF(50, 50)),
                          QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        // sendEvent delivers the event synchronously, so each notch is handled before the next one
        // is sent and before the refresh check below.
        QApplication::sendEvent(page->scrollArea()->viewport(), &event);
    }
    // The refresh must already be running right after the second notch, before any wait.
    EXPECT_TRUE(page->scrollArea()->isRefreshing());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return page->stateView()->state() == StateView::State::content; }, 20000));
    EXPECT_EQ(page->planCards().size(), 5);
    // The page is waited on until it stops refreshing, and then the scroll area's own flag is
    // read, so the indicator is checked to be put away once the reload ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isRefreshing(); }, 20000));
    EXPECT_FALSE(page->scrollArea()->isRefreshing());
}

TEST_F(ShopUiTest, APlanCardOpensItsDetailOverTheShellAndBackReturns) {
    // Builds the signed-in shell inside the fixture's window. A zero transition duration makes
    // pushes and pops take effect at once, so the stack depth can be read right after a click.
    ShellNavigator* navigator = makeSignedInPage(*m_container, m_window.get());
    navigator->setGeometry(m_window->rect());
    navigator->stack()->setTransitionDuration(0);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    navigator->shell()->setCurrentIndex(2);
    // The shop is expected at shell index 2; the cast yields null if another page is there.
    auto* shop = qobject_cast<PlanPage*>(navigator->shell()->page(2));
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(waitForPlans(shop));
    PlanCard* premium = cardTitled(shop, QStringLiteral("高级套餐"));
    ASSERT_NE(premium, nullptr);
    click(premium);
    // A depth of 2 means the detail page sits over the shell; the back button should pop it to 1.
    ASSERT_EQ(navigator->stack()->depth(), 2);
    auto* detail = qobject_cast<PlanDetailPage*>(navigator->stack()->top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->plan().name(), QStringLiteral("高级套餐"));
    click(detail->backButton());
    EXPECT_EQ(navigator->stack()->depth(), 1);
}

}  // namespace
}  // namespace veyra::shop_test
