#include "pages/root/route_choice.h"

namespace veyra {

RouteChoice chooseRoute(FutureState state, const std::optional<AuthState>& current) {
    // A failed sign-in leaves the previous value behind; the error still means the sign-in page.
    if (state != FutureState::error && current && current->isLoggedIn) {
        return RouteChoice::main;
    }
    if (state != FutureState::loading || current) {
        return RouteChoice::login;
    }
    return RouteChoice::splash;
}

RouteChoice chooseRoute(AuthNotifier& session) {
    const FutureState state = session.state();
    return chooseRoute(state, session.value());
}

QString routeKey(RouteChoice choice) {
    switch (choice) {
        case RouteChoice::splash:
            return QStringLiteral("splash");
        case RouteChoice::login:
            return QStringLiteral("login");
        case RouteChoice::main:
            return QStringLiteral("main");
    }
    return {};
}

}  // namespace veyra
