/*
 * Tests how `AppContainer`'s direct-rule, proxy-rule and app-route notifiers persist to an
 * in-memory preferences store. `restart()` builds a fresh container over the same store, standing
 * in for the next launch, and `stored()` reads the raw stored list. Rule lists trim entries and
 * ignore empty or duplicate ones, and every change is written through. A refused write keeps the
 * in-memory change and logs only the key. Routes load while skipping entries that cannot be read,
 * keep their order, and can drop server choices that point at vanished nodes.
 */
#include "providers/app_container.h"
#include "providers/rules_notifiers.h"

#include "support/console_capture.h"

#include "platform/memory/memory_platform.h"

#include <QSignalSpy>

#include <gmock/gmock.h>

#include <memory>

namespace veyra {
namespace {

// The preference keys under which each notifier stores its list.
const QString directKey = QStringLiteral("nimbo_direct_rules");
const QString proxyKey = QStringLiteral("nimbo_proxy_rules");
const QString routesKey = QStringLiteral("nimbo_app_routes");

// The name is the upper-cased id and the icon its first letter. `serverName` is "node N" only when
// a server id is given, so `route("b", 3)` carries server 3 named "node 3".
AppRoute route(const char* id, std::optional<qint64> serverId = std::nullopt) {
    AppRoute result;
    result.id = QString::fromUtf8(id);
    result.name = QString::fromUtf8(id).toUpper();
    result.iconLetter = result.name.left(1);
    result.domains = {QString::fromUtf8(id) + QStringLiteral(".example")};
    result.serverId = serverId;
    if (serverId) {
        result.serverName = QStringLiteral("node ") + QString::number(*serverId);
    }
    return result;
}

// The route ids in list order, used to compare ordering.
QStringList ids(const QList<AppRoute>& routes) {
    QStringList result;
    for (const AppRoute& each : routes) {
        result.append(each.id);
    }
    return result;
}

class RulesStoreTest : public ::testing::Test {
protected:
    MemoryPlatform m_memory = makeMemoryPlatform();

    // A fresh container over the same store: what the next run of the app would see.
    std::unique_ptr<AppContainer> restart() {
        // Passes null for the first three dependencies. The preferences store and platform are the
        // shared in-memory ones, so every container sees the same data.
        return std::make_unique<AppContainer>(nullptr, nullptr, nullptr, m_memory.preferences,
                                              false, m_memory.platform);
    }
    std::optional<QStringList> stored(const QString& key) const {
        return m_memory.preferences->getStringList(key);
    }
};

TEST_F(RulesStoreTest, AddStoresTrimmedRulesOnceAndAtOnce) {
    const auto container = restart();
    RulesNotifier& direct = container->customDirectRulesProvider();
    QSignalSpy changed(&direct, &ProviderBase::changed);

    // Surrounding spaces and the tab are trimmed before storing, and the store is written right
    // away.
    direct.add(QStringLiteral("  example.com \t"));
    EXPECT_EQ(direct.state(), QStringList{QStringLiteral("example.com")});
    EXPECT_EQ(stored(directKey), QStringList{QStringLiteral("example.com")});

    direct.add(QStringLiteral("example.com"));
    direct.add(QStringLiteral(" example.com"));
    direct.add(QString());
    direct.add(QStringLiteral("   "));
    direct.add(QStringLiteral("10.0.0.0/8"));
    EXPECT_EQ(direct.state(),
              (QStringList{QStringLiteral("example.com"), QStringLiteral("10.0.0.0/8")}));
    EXPECT_EQ(changed.count(), 2);
    // The proxy key has never been written, so it reads as absent.
    EXPECT_FALSE(stored(proxyKey)) << "the other list is untouched";

    // The same entry may stand in both lists.
    container->customProxyRulesProvider().add(QStringLiteral("example.com"));
    EXPECT_EQ(stored(proxyKey), QStringList{QStringLiteral("example.com")});

    const auto next = restart();
    // A restarted container reads back the same lists.
    EXPECT_EQ(next->customDirectRulesProvider().state(), direct.state());
    EXPECT_EQ(next->customProxyRulesProvider().state(), QStringList{QStringLiteral("example.com")});
}

TEST_F(RulesStoreTest, RemoveRewritesTheListEvenWhenNothingWasRemoved) {
    m_memory.preferences->setStringList(proxyKey,
                                        {QStringLiteral("a.com"), QStringLiteral("b.com")});
    const auto container = restart();
    RulesNotifier& proxy = container->customProxyRulesProvider();
    ASSERT_EQ(proxy.state().size(), 2);

    // Clear the stored value behind the holder's back: only a rewrite brings it back.
    m_memory.preferences->remove(proxyKey);
    // Removing an absent entry still rewrites the whole list, which restores the stored value.
    proxy.remove(QStringLiteral("missing.com"));
    EXPECT_EQ(stored(proxyKey), (QStringList{QStringLiteral("a.com"), QStringLiteral("b.com")}));

    proxy.remove(QStringLiteral("a.com"));
    EXPECT_EQ(proxy.state(), QStringList{QStringLiteral("b.com")});
    EXPECT_EQ(stored(proxyKey), QStringList{QStringLiteral("b.com")});
}

TEST_F(RulesStoreTest, ChangesStandWhenTheStoreRefusesTheWrite) {
    const auto container = restart();
    // Every write from now on fails. The notifiers must keep their new state anyway.
    m_memory.preferences->setFailing(true);
    ConsoleCapture console;
    container->customDirectRulesProvider().add(QStringLiteral("secret-host.example"));
    container->appRoutesProvider().add(route("a"));
    EXPECT_EQ(container->customDirectRulesProvider().state().size(), 1);
    EXPECT_EQ(container->appRoutesProvider().state().size(), 1);
    // One log line per refused write: the direct rule and the route.
    ASSERT_EQ(console.lines().size(), 2);
    EXPECT_TRUE(console.lines()[0].startsWith(
        QStringLiteral("[settings] cannot store nimbo_direct_rules")));
    EXPECT_FALSE(console.lines().join(u'\n').contains(QStringLiteral("secret-host")))
        << "the key only, never the value";
}

TEST_F(RulesStoreTest, RoutesLoadSkippingEntriesThatDoNotRead) {
    // Five stored strings: a valid route, malformed JSON, an object without an id, a JSON array,
    // and a valid route with server 3. Only "a" and "b" load, in their stored order.
    m_memory.preferences->setStringList(
        routesKey, {toQString(route("a").toJson().dump()), QStringLiteral("{not json"),
                    QStringLiteral(R"({"name":"no id"})"), QStringLiteral("[]"),
                    toQString(route("b", 3).toJson().dump())});
    const auto container = restart();
    const QList<AppRoute>& routes = container->appRoutesProvider().state();
    EXPECT_EQ(ids(routes), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // Route "b" round-trips with its server id and server name.
    EXPECT_EQ(routes[1], route("b", 3));
}

TEST_F(RulesStoreTest, RouteOperationsKeepOrderAndStoreCompactJson) {
    const auto container = restart();
    AppRoutesNotifier& routes = container->appRoutesProvider();
    routes.add(route("a"));
    routes.add(route("b"));
    routes.add(route("c"));

    AppRoute duplicate = route("b");
    duplicate.name = QStringLiteral("other");
    // Adding a route whose id exists is ignored, even if other fields differ.
    routes.add(duplicate);
    EXPECT_EQ(routes.state()[1].name, QStringLiteral("B")) << "an existing id is not replaced";

    AppRoute updated = route("b");
    updated.action = AppRoute::actionDirect();
    // `updateRoute` replaces the route with the same id in place, so "b" keeps its position.
    routes.updateRoute(updated);
    routes.remove(QStringLiteral("a"));
    EXPECT_EQ(ids(routes.state()), (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_EQ(routes.state()[0].action, QStringLiteral("direct"));

    const QStringList expectedStored{toQString(updated.toJson().dump()),
                                     toQString(route("c").toJson().dump())};
    // Each route is stored as its own compact JSON string, in list order.
    EXPECT_EQ(stored(routesKey), expectedStored);
    EXPECT_FALSE(expectedStored[0].contains(u'\n'));
    EXPECT_EQ(restart()->appRoutesProvider().state(), routes.state());
}

TEST_F(RulesStoreTest, CleanupClearsOnlyVanishedNodeChoices) {
    const auto container = restart();
    AppRoutesNotifier& routes = container->appRoutesProvider();
    routes.add(route("kept", 1));
    routes.add(route("gone", 2));
    routes.add(route("none"));
    QSignalSpy changed(&routes, &ProviderBase::changed);

    // Servers 1 and 5 still exist. Route "kept" uses server 1, "gone" uses the vanished server 2,
    // and "none" has no server.
    routes.cleanupStaleServers({1, 5});
    // One signal for the whole cleanup, not one per route.
    EXPECT_EQ(changed.count(), 1);
    const AppRoute& gone = routes.state()[1];
    EXPECT_FALSE(gone.serverId);
    EXPECT_FALSE(gone.serverName);
    // Only the server choice is cleared; the domains stay and the action is still the default
    // "proxy".
    EXPECT_EQ(gone.domains, route("gone").domains);
    EXPECT_EQ(gone.action, QStringLiteral("proxy"));
    EXPECT_EQ(routes.state()[0], route("kept", 1));
    EXPECT_EQ(restart()->appRoutesProvider().state(), routes.state());

    // Nothing stale: the state and the store are left alone.
    m_memory.preferences->remove(routesKey);
    // Only server 1 is still referenced and it still exists, so nothing is cleared.
    routes.cleanupStaleServers({1});
    EXPECT_EQ(changed.count(), 1);
    // The removed key stays absent, which shows no write happened.
    EXPECT_FALSE(stored(routesKey));
}

}  // namespace
}  // namespace veyra
