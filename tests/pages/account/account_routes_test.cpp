/*
 * Drives the signed-in shell through the profile tab to check that each account page is pushed
 * onto the page stack and that its back button pops it. The fixture builds the whole signed-in
 * window with a recording tunnel, in place of showing a single page. It turns off stack
 * transitions so the top of the stack changes at once. The test then walks from the orders page to
 * a receipt and back, then through top-up and backpack, and expects the shell on top after each
 * return.
 */
#include "account_fixture.h"
#include "components/page_stack.h"
#include "components/state_view.h"
#include "pages/account/backpack_page.h"
#include "pages/account/order_card.h"
#include "pages/account/order_detail_page.h"
#include "pages/account/order_page.h"
#include "pages/account/page_header.h"
#include "pages/account/topup_page.h"
#include "pages/profile/profile_body.h"
#include "pages/profile/profile_cards.h"
#include "pages/profile/profile_page.h"
#include "pages/root/default_router_pages.h"
#include "pages/shell/main_shell.h"
#include "pages/shell/shell_navigator.h"
#include "services/tray/tray_service.h"
#include "support/recording_tunnel.h"

namespace veyra::account_test {
namespace {

class AccountRoutesTest : public AccountUiTest {
protected:
    // Does not call AccountUiTest::SetUp, because the navigator itself is the page laid in the
    // window.
    void SetUp() override {
        signInOnce();
        // The tray icon has to be installed before the container and the signed-in page are built.
        TrayService::useTrayIcon(m_platform.trayIcon);
        m_container = makeContainer([] { return std::make_unique<RecordingTunnel>(); });
        // Marks the announcement as dismissed before the signed-in page is made.
        m_container->announcementDismissedProvider().set(true);
        m_window = std::make_unique<QWidget>();
        m_window->resize(960, 680);
        m_navigator = makeSignedInPage(*m_container, m_window.get());
        m_navigator->setGeometry(m_window->rect());
        // With no transition, a push or pop is final at once, so top() can be read right after a
        // click.
        m_navigator->stack()->setTransitionDuration(0);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The profile sits at index 3 of the shell. This returns null if that page is something else.
    ProfilePage* profile() { return qobject_cast<ProfilePage*>(m_navigator->shell()->page(3)); }

    MenuTile* tile(const QString& title) { return profile()->body()->tile(title); }

    template <class Page>
    Page* top() {
        // Returns null when the top of the stack is some other page type.
        return qobject_cast<Page*>(m_navigator->stack()->top());
    }

    ShellNavigator* m_navigator = nullptr;
};

// The profile tab must be current and showing its body before its tiles are clicked.
TEST_F(AccountRoutesTest, TheProfileTilesOpenEachPageOverTheShellAndBackLeavesIt) {
    ASSERT_NE(profile(), nullptr);
    m_navigator->shell()->setCurrentIndex(3);
    ASSERT_TRUE(eventually([&] { return profile()->isShowingBody(); }));

    tile(QStringLiteral("我的订单"))->click();
    auto* orders = top<OrderPage>();
    ASSERT_NE(orders, nullptr);
    ASSERT_TRUE(
        eventually([&] { return orders->stateView()->state() == StateView::State::content; }));
    // Emits the card's tapped signal directly to open the first order's receipt.
    Q_EMIT orders->cards().front()->tapped();
    auto* receipt = top<OrderDetailPage>();
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(receipt->header()->title(), QStringLiteral("交易凭证"));
    receipt->header()->backButton()->click();
    // After backing out of the receipt, the same orders page instance must be on top again, not a
    // new one.
    ASSERT_TRUE(eventually([&] { return top<OrderPage>() == orders; }));
    orders->header()->backButton()->click();
    ASSERT_TRUE(eventually([&] { return m_navigator->stack()->top() == m_navigator->shell(); }));

    tile(QStringLiteral("充值余额"))->click();
    ASSERT_NE(top<TopupPage>(), nullptr);
    top<TopupPage>()->header()->backButton()->click();
    ASSERT_TRUE(eventually([&] { return m_navigator->stack()->top() == m_navigator->shell(); }));

    tile(QStringLiteral("套餐背包"))->click();
    ASSERT_NE(top<BackpackPage>(), nullptr);
    top<BackpackPage>()->header()->backButton()->click();
    ASSERT_TRUE(eventually([&] { return m_navigator->stack()->top() == m_navigator->shell(); }));
}

}  // namespace
}  // namespace veyra::account_test
