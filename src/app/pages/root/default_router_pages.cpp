/*
 * Fills the router's page factories with this app's pages. The splash and sign-out factories each
 * make a single widget. The signed-in factory builds a ShellNavigator whose MainShell gets the
 * chat bubble, a home tab built at once, and factories for the rules, shop and profile tabs. Every
 * lambda captures container by reference, so container must outlive every page these factories
 * make.
 */
#include "pages/root/default_router_pages.h"

#include "components/page_stack.h"
#include "pages/account/pending_banner.h"
#include "pages/chat/crisp_bubble.h"
#include "pages/chat/customer_service_page.h"
#include "pages/home/home_page.h"
#include "pages/home/tunnel_card.h"
#include "pages/login/login_navigator.h"
#include "pages/nodes/node_bar.h"
#include "pages/notices/notice_bell.h"
#include "pages/notices/urgent_notice_banner.h"
#include "pages/profile/profile_page.h"
#include "pages/root/splash_screen.h"
#include "pages/rules/rules_page.h"
#include "pages/shell/main_shell.h"
#include "pages/shell/shell_navigator.h"
#include "pages/shop/plan_page.h"

namespace veyra {

namespace {
// Tab positions in the main shell, with home first.
constexpr int kHomeTab = 0;
constexpr int kRulesTab = 1;
constexpr int kShopTab = 2;
constexpr int kProfileTab = 3;
}  // namespace

RouterPages defaultRouterPages(AppContainer& container) {
    RouterPages pages;
    pages.splash = [](QWidget* parent) { return new SplashScreen(parent); };
    // The navigator is also the receiver of its own connection, so the link ends when that page is
    // deleted.
    pages.signedOut = [&container](QWidget* parent) {
        auto* navigator = new LoginNavigator(container, parent);
        // Nobody is signed in here: the chat opens with no account facts.
        QObject::connect(
            navigator, &LoginNavigator::customerServiceRequested, navigator,
            [&container, navigator] { CustomerServicePage::open(navigator->stack(), container); });
        return navigator;
    };
    pages.signedIn = [&container](QWidget* parent) { return makeSignedInPage(container, parent); };
    return pages;
}

ShellNavigator* makeSignedInPage(AppContainer& container, QWidget* parent) {
    auto* navigator = new ShellNavigator(container, parent);
    MainShell* shell = navigator->shell();
    auto* bubble = new CrispBubble(container, shell);
    // The shell passes its size and a bottom inset, and the bubble works out its own placement
    // from them.
    shell->setCustomerServiceBubble(bubble, [bubble](const QSize& size, int bottomInset) {
        return bubble->placeIn(size, bottomInset);
    });
    // Home is built now with its bell, banner and node bar, while the other tabs get factories
    // instead of pages.
    auto* home = new HomePage(container);
    home->setBell(new NoticeBell(container));
    home->setUrgentBanner(new UrgentNoticeBanner(container));
    home->tunnelCard()->setNodeBar(new NodeBar(container));
    QObject::connect(home, &HomePage::checkoutRequested, navigator, &ShellNavigator::openCheckout);
    shell->setPage(kHomeTab, home);
    shell->setPageFactory(kRulesTab,
                          [&container, shell] { return new RulesPage(container, shell); });
    shell->setPageFactory(kShopTab, [&container, navigator] {
        auto* shop = new PlanPage(container);
        QObject::connect(shop, &PlanPage::planOpened, navigator, &ShellNavigator::openPlan);
        // Paying an unpaid order again needs a panel request this panel lacks, so the
        // reminders only remind.
        shop->setPendingBannerFactory(
            [](const Order& order, const std::function<void()>&) -> QWidget* {
                return new PendingBanner(order);
            });
        return shop;
    });
    shell->setPageFactory(
        kProfileTab, [&container, navigator] { return new ProfilePage(container, *navigator); });
    return navigator;
}

}  // namespace veyra
