#pragma once

namespace veyra {

class AppContainer;
class BackpackPage;
class OrderPage;
class ShellNavigator;
class TopupPage;

// Pushes each account page over the shell, wired to pop itself on "返回" (and, for the order
// list, to push a receipt).
OrderPage* openOrderPage(ShellNavigator& navigator, AppContainer& container);
TopupPage* openTopupPage(ShellNavigator& navigator, AppContainer& container);
BackpackPage* openBackpackPage(ShellNavigator& navigator, AppContainer& container);

}  // namespace veyra
