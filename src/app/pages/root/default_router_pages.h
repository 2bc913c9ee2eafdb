#pragma once

#include "pages/root/router_pages.h"

class QWidget;

namespace veyra {

class AppContainer;
class ShellNavigator;

// The app's pages: the splash, the sign-in pages and the main shell, all over container.
RouterPages defaultRouterPages(AppContainer& container);

// The signed-in page: the navigator with the main shell inside, its home tab and the pages the
// tabs open over it.
ShellNavigator* makeSignedInPage(AppContainer& container, QWidget* parent);

}  // namespace veyra
