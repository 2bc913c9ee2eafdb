#pragma once

#include "providers/auth_notifier.h"
#include "providers/future_value.h"

#include <QString>

#include <optional>

namespace veyra {

// The one page the router shows.
enum class RouteChoice { splash, login, main };

// Chooses the page from the session value: its state and the AuthState it currently carries
// (kept from before while a load or sign-in runs). Signed in wins, even while reloading; a
// settled value or a known signed-out state means the sign-in page; only the very first load,
// with nothing known yet, shows the splash.
RouteChoice chooseRoute(FutureState state, const std::optional<AuthState>& current);
RouteChoice chooseRoute(AuthNotifier& session);

// "splash", "login" or "main": the page's key.
QString routeKey(RouteChoice choice);

}  // namespace veyra
