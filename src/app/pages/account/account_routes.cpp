/*
 * Creates each account page and pushes it onto the shell navigator, wiring it so that its close
 * request pops that same page. The order list also gets its receipt request wired, which pushes a
 * detail page that is itself closable.
 */
#include "pages/account/account_routes.h"

#include "pages/account/backpack_page.h"
#include "pages/account/order_detail_page.h"
#include "pages/account/order_page.h"
#include "pages/account/topup_page.h"
#include "pages/shell/shell_navigator.h"

namespace veyra {

namespace {

// Connects the page's closeRequested to navigator->close(page), then pushes the page and returns
// it. The connection uses the navigator as its context, so it is dropped if the navigator is
// destroyed.
template <typename Page>
Page* pushClosable(ShellNavigator& navigator, Page* page) {
    QObject::connect(page, &Page::closeRequested, &navigator,
                     [navigator = &navigator, page] { navigator->close(page); });
    navigator.push(page);
    return page;
}

}  // namespace

OrderPage* openOrderPage(ShellNavigator& navigator, AppContainer& container) {
    auto* page = new OrderPage(container);
    // Each receipt request builds a new detail page from the emitted order. That page is pushed
    // above the list and closes on its own close request.
    QObject::connect(page, &OrderPage::receiptRequested, &navigator,
                     [navigator = &navigator, &container](const Order& order) {
                         pushClosable(*navigator, new OrderDetailPage(container, order));
                     });
    return pushClosable(navigator, page);
}

TopupPage* openTopupPage(ShellNavigator& navigator, AppContainer& container) {
    return pushClosable(navigator, new TopupPage(container));
}

BackpackPage* openBackpackPage(ShellNavigator& navigator, AppContainer& container) {
    return pushClosable(navigator, new BackpackPage(container));
}

}  // namespace veyra
