/*
 * Checks chooseRoute as a table: the future's state plus the last AuthState, if one is known, map
 * to exactly one RouteChoice. The table shows that loading keeps the page of a value already held,
 * with splash only when nothing is known, and that any error leads to login, even after a
 * signed-in value. routeKey gives each choice the name the router's test pages use.
 */
#include "pages/root/route_choice.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

AuthState signedIn() {
    return AuthState::bareSignedIn();
}

TEST(RouteChoiceTest, EverySessionValueLeadsToOnePage) {
    struct Case {
        const char* name;
        FutureState state;
        std::optional<AuthState> current;
        RouteChoice expected;
    };
    const Case cases[] = {
        {"first load, nothing known yet", FutureState::loading, std::nullopt, RouteChoice::splash},
        {"sign-in running from the signed-out state", FutureState::loading, AuthState::signedOut(),
         RouteChoice::login},
        {"reloading while signed in", FutureState::loading, signedIn(), RouteChoice::main},
        {"signed in", FutureState::data, signedIn(), RouteChoice::main},
        {"nobody signed in", FutureState::data, AuthState::signedOut(), RouteChoice::login},
        {"restore failed", FutureState::error, std::nullopt, RouteChoice::login},
        {"sign-in failed", FutureState::error, AuthState::signedOut(), RouteChoice::login},
        {"failed after a signed-in value", FutureState::error, signedIn(), RouteChoice::login},
    };
    for (const Case& c : cases) {
        // Labels a failing case by its name, since every case goes through the same EXPECT.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chooseRoute(c.state, c.current), c.expected);
    }
}

TEST(RouteChoiceTest, KeysNameThePages) {
    EXPECT_EQ(routeKey(RouteChoice::splash), QStringLiteral("splash"));
    EXPECT_EQ(routeKey(RouteChoice::login), QStringLiteral("login"));
    EXPECT_EQ(routeKey(RouteChoice::main), QStringLiteral("main"));
}

}  // namespace
}  // namespace veyra
