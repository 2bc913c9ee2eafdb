#pragma once

#include "pages/root/router_pages.h"

namespace veyra {

class AppContainer;

// The app's pages: the splash, the sign-in pages and the main shell, all over container.
RouterPages defaultRouterPages(AppContainer& container);

}  // namespace veyra
