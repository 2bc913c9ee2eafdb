#include "pages/root/default_router_pages.h"

#include "pages/chat/crisp_fab.h"
#include "pages/login/login_navigator.h"
#include "pages/root/splash_screen.h"
#include "pages/rules/rules_page.h"
#include "pages/shell/main_shell.h"

namespace veyra {

namespace {
constexpr int kRulesTab = 1;
}

RouterPages defaultRouterPages(AppContainer& container) {
    RouterPages pages;
    pages.splash = [](QWidget* parent) { return new SplashScreen(parent); };
    pages.signedOut = [&container](QWidget* parent) {
        return new LoginNavigator(container, parent);
    };
    pages.signedIn = [&container](QWidget* parent) {
        auto* shell = new MainShell(container, parent);
        shell->setPage(kRulesTab, new RulesPage(container, shell));
        // The chat opens from here once it exists; until then the button only sits in place.
        shell->setCustomerServiceBubble(new CrispFab(shell));
        return shell;
    };
    return pages;
}

}  // namespace veyra
