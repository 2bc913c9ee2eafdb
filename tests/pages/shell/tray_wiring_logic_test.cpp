/*
 * Tests how ShellTrayWiring ties the tray to the app container. Each test signs in through the
 * ShellLogicTest fixture, arranges provider and tunnel state, then calls startWiring, which builds
 * the wiring with callbacks that count window shows and quits, and starts it. Tray menu clicks go
 * through m_trayIcon->clickItem. Effects are read back from tunnel().requests, the providers,
 * m_tray.state() and the two counters. The tests cover the first tray state, how quick connect
 * picks a node, pushes from settings, mirroring the tunnel into selection and last-server memory,
 * route pruning on a new node list, and what happens to the tray once a wiring object is
 * destroyed.
 */
#include "shell_logic_fixture.h"

#include "pages/shell/shell_tray_wiring.h"
#include "platform/memory/memory_launch_at_login.h"
#include "services/tray/tray_menu.h"
#include "support/coro_test.h"
#include "support/eventually.h"

#include <QTest>

namespace veyra::shell_logic_test {
namespace {

// Builds a route whose id, name and single domain all come from id, so "video" gives the domain
// "video.example". A server name is set only when serverId is present, so a route without a node
// has neither field, which the pruning test compares against.
AppRoute routeTo(const QString& id, std::optional<qint64> serverId) {
    AppRoute route;
    route.id = id;
    route.name = id;
    route.domains = {id + QStringLiteral(".example")};
    route.serverId = serverId;
    if (serverId) {
        route.serverName = QStringLiteral("节点");
    }
    return route;
}

class TrayWiringTest : public ShellLogicTest {
protected:
    // Resets the wiring in the destructor body, so it is destroyed while the counters its
    // callbacks capture and the fixture's container and tray are all still alive.
    ~TrayWiringTest() override { m_wiring.reset(); }

    void startWiring() {
        // Each call replaces any earlier wiring. The first action counts window shows and the
        // second counts quits; these are the only effects the tests read for show and quit.
        m_wiring = std::make_unique<ShellTrayWiring>(
            *m_container, m_tray, ShellActions{[this] { ++m_windowShows; }, [this] { ++m_quits; }});
        // The tests that check the initial tray arrange all their state before this call.
        m_wiring->start();
    }

    QList<Server> loadNodes() {
        // Blocks on the servers provider's future. The quick connect test needs at least two nodes
        // because it uses index 1.
        const QList<Server> nodes = await(m_container->serversProvider().future());
        EXPECT_GE(nodes.size(), 2) << "the demo subscription lists several nodes";
        return nodes;
    }

    // Returns clickItem's result, which the tests assert before they check any effect, so a
    // missing menu item fails at once.
    bool click(QLatin1StringView key) { return m_trayIcon->clickItem(QString(key)); }

    // The counters below are changed only through the first wiring's callbacks; a successor built
    // in a test uses its own actions.
    std::unique_ptr<ShellTrayWiring> m_wiring;
    int m_windowShows = 0;
    int m_quits = 0;
};

// Every setting is in place before startWiring, so the very first tray state must already carry
// all of it.
TEST_F(TrayWiringTest, StartShowsTheTrayWithTheWholeCurrentState) {
    startSignedIn();
    // Launch at login is set up before autostart is toggled, because the toggle also drives the
    // platform state.
    m_platform.launchAtLogin->setup(QStringLiteral("Veyra"), QStringLiteral("/opt/veyra"));
    m_container->autostartProvider().toggle();
    m_container->proxyModeProvider().set(ProxyMode::global);
    m_container->tunModeProvider().setValue(true);
    tunnel().become(TunnelStatus::connected, node(7, QStringLiteral("东京 01")));

    startWiring();

    EXPECT_TRUE(m_trayIcon->isShown());
    // The two true flags follow the tun and autostart settings turned on above.
    const TrayState expected{TunnelStatus::connected, QStringLiteral("东京 01"), ProxyMode::global,
                             true, true};
    EXPECT_EQ(m_tray.state(), expected);
    // The tooltip is compared with trayToolTip of the same state, so its wording is not pinned
    // here.
    EXPECT_EQ(m_trayIcon->toolTip(), trayToolTip(expected));
}

TEST_F(TrayWiringTest, QuickConnectUsesTheStoredNodeWithEveryRoutingSetting) {
    startSignedIn();
    const QList<Server> nodes = loadNodes();
    // Index 1 rather than 0 is used, so a wiring that simply took the first node would fail this
    // test.
    const Server& last = nodes.at(1);
    m_container->lastServerIdProvider().set(last.id());
    m_container->appRoutesProvider().add(routeTo(QStringLiteral("video"), std::nullopt));
    m_container->customDirectRulesProvider().add(QStringLiteral("intranet.example"));
    m_container->customProxyRulesProvider().add(QStringLiteral("10.9.0.0/16"));
    m_container->lanProxyEnabledProvider().setValue(true);
    m_container->proxyModeProvider().set(ProxyMode::global);
    m_container->tunModeProvider().setValue(true);
    // The signed-in user's uuid is what the connect request must carry.
    const AuthState session = await(m_container->authNotifierProvider().future());
    ASSERT_TRUE(session.user);
    ASSERT_FALSE(session.user->uuid().isEmpty());
    startWiring();

    // One click must send exactly one request, built from the stored node plus every routing
    // setting, without showing the window.
    ASSERT_TRUE(click(tray_keys::connect));

    ASSERT_EQ(tunnel().requests.size(), 1);
    const TunnelRequest& request = tunnel().requests.first();
    EXPECT_EQ(request.kind, QStringLiteral("connect"));
    EXPECT_EQ(request.serverIds, QList<qint64>{last.id()});
    EXPECT_EQ(request.appRoutes, m_container->appRoutesProvider().state());
    EXPECT_EQ(request.appRoutes.size(), 1);
    EXPECT_EQ(request.directRules, QStringList{QStringLiteral("intranet.example")});
    EXPECT_EQ(request.proxyRules, QStringList{QStringLiteral("10.9.0.0/16")});
    EXPECT_TRUE(request.lanEnabled);
    EXPECT_EQ(request.mode, ProxyMode::global);
    EXPECT_TRUE(request.tunMode);
    EXPECT_EQ(request.userUuid, session.user->uuid());
    EXPECT_EQ(m_windowShows, 0);
}

TEST_F(TrayWiringTest, QuickConnectWithoutAUsableStoredNodeSelectsAutomatically) {
    startSignedIn();
    const QList<Server> nodes = loadNodes();
    QList<qint64> allIds;
    // Auto selection is expected to be offered every loaded node, in list order.
    for (const Server& server : nodes) {
        allIds.append(server.id());
    }
    startWiring();

    // Nothing stored yet, then a node that the list no longer has.
    ASSERT_TRUE(click(tray_keys::connect));
    // An id that the loaded list does not contain must be handled the same way as having no stored
    // id.
    m_container->lastServerIdProvider().set(987654321);
    ASSERT_TRUE(click(tray_keys::connect));

    ASSERT_EQ(tunnel().requests.size(), 2);
    for (const TunnelRequest& request : tunnel().requests) {
        EXPECT_EQ(request.kind, QStringLiteral("connectAutoSelect"));
        EXPECT_EQ(request.serverIds, allIds);
    }
}

TEST_F(TrayWiringTest, QuickConnectWithNoNodesShowsTheWindowInstead) {
    // Failing the subscription endpoint makes the servers future throw, so there is no node list
    // at all.
    setFault(QStringLiteral("/sumapi/*"), unavailable());
    startSignedIn();
    // No subscription and nothing cached: the list fails to load.
    expectThrows<AppError>(m_container->serversProvider().future());
    startWiring();

    // With no nodes, the click falls back to showing the window and sends no tunnel request.
    ASSERT_TRUE(click(tray_keys::connect));

    EXPECT_TRUE(tunnel().requests.isEmpty());
    EXPECT_EQ(m_windowShows, 1);
}

TEST_F(TrayWiringTest, MenuClicksReachTheSettingsTheWindowAndQuit) {
    startSignedIn();
    m_platform.launchAtLogin->setup(QStringLiteral("Veyra"), QStringLiteral("/opt/veyra"));
    startWiring();

    ASSERT_TRUE(click(tray_keys::modeDirect));
    EXPECT_EQ(m_container->proxyModeProvider().value(), ProxyMode::direct);
    // Tun is a toggle, so two clicks bring it back to off.
    ASSERT_TRUE(click(tray_keys::tun));
    EXPECT_TRUE(m_container->tunModeProvider().state());
    ASSERT_TRUE(click(tray_keys::tun));
    EXPECT_FALSE(m_container->tunModeProvider().state());
    // The autostart item changes both the setting and the platform launch-at-login state.
    ASSERT_TRUE(click(tray_keys::autostart));
    EXPECT_TRUE(m_container->autostartProvider().state());
    EXPECT_TRUE(m_platform.launchAtLogin->enabledState());

    // A left click on the icon and the show item each count once, which gives 2.
    m_trayIcon->clickLeft();
    ASSERT_TRUE(click(tray_keys::show));
    EXPECT_EQ(m_windowShows, 2);
    ASSERT_TRUE(click(tray_keys::quit));
    EXPECT_EQ(m_quits, 1);
}

TEST_F(TrayWiringTest, DisconnectIsAskedForWithoutWaiting) {
    startSignedIn();
    tunnel().become(TunnelStatus::connected, node(7, QStringLiteral("东京 01")));
    startWiring();

    // Right after the click, the log holds only the start of the disconnect, so the click did not
    // wait for the tunnel to stop; eventually then polls until it has stopped.
    ASSERT_TRUE(click(tray_keys::disconnect));

    // The stand-in takes a while to stop; the click returned long before.
    EXPECT_EQ(*m_log, QStringList{QStringLiteral("disconnect begun")});
    EXPECT_TRUE(eventually([&] { return tunnel().status() == TunnelStatus::disconnected; }));
}

TEST_F(TrayWiringTest, TrayFollowsTheTunnelStatusAndNode) {
    startSignedIn();
    startWiring();

    tunnel().become(TunnelStatus::connecting, std::nullopt);
    EXPECT_EQ(m_tray.state().status, TunnelStatus::connecting);
    // While the tunnel is connecting, the connect item is removed from the menu.
    EXPECT_FALSE(m_trayIcon->findItem(QString(tray_keys::connect)).has_value());

    tunnel().become(TunnelStatus::connected, node(7, QStringLiteral("东京 01")));
    EXPECT_EQ(m_tray.state().status, TunnelStatus::connected);
    EXPECT_EQ(m_tray.state().serverName, QStringLiteral("东京 01"));
    EXPECT_TRUE(m_trayIcon->findItem(QString(tray_keys::disconnect)));

    // An error with no node clears the shown name instead of keeping the last one.
    tunnel().become(TunnelStatus::error, std::nullopt);
    EXPECT_EQ(m_tray.state().status, TunnelStatus::error);
    EXPECT_EQ(m_tray.state().serverName, std::nullopt) << "no node: the name is cleared";
}

TEST_F(TrayWiringTest, SettingChangesPushOnlyTheirOwnValue) {
    startSignedIn();
    m_platform.launchAtLogin->setup(QStringLiteral("Veyra"), QStringLiteral("/opt/veyra"));
    startWiring();
    // The tray shows something the settings do not say; a setting change must not undo it.
    TrayUpdate divergent;
    divergent.status = TunnelStatus::error;
    divergent.serverName = QStringLiteral("旧节点");
    // This updates the tray directly, bypassing the tunnel, so its status and name now differ from
    // what the tunnel reports.
    m_tray.update(divergent);

    m_container->proxyModeProvider().set(ProxyMode::global);
    m_container->tunModeProvider().setValue(true);
    m_container->autostartProvider().toggle();

    // Status and name survive all three setting changes; only mode, tun and autostart moved.
    const TrayState expected{TunnelStatus::error, QStringLiteral("旧节点"), ProxyMode::global, true,
                             true};
    EXPECT_EQ(m_tray.state(), expected);
}

TEST_F(TrayWiringTest, ConnectedNodeBecomesSelectedAndIsRememberedOnlyWhileConnected) {
    startSignedIn();
    startWiring();
    auto& selected = m_container->selectedServerProvider();
    auto& lastId = m_container->lastServerIdProvider();

    // Each step gives a tunnel status and node to apply, then the selected id and remembered last
    // id expected afterwards.
    struct Step {
        TunnelStatus status;
        std::optional<qint64> node;
        std::optional<qint64> selectedAfter;
        std::optional<qint64> lastIdAfter;
    };
    const Step steps[] = {
        // Still connecting: shown as selected, not yet worth remembering.
        {TunnelStatus::connecting, 3, 3, std::nullopt},
        {TunnelStatus::connected, 3, 3, 3},
        // Automatic selection moved to another node while connected.
        {TunnelStatus::connected, 5, 5, 5},
        // Gone: the selection stays as it was.
        {TunnelStatus::disconnected, std::nullopt, 5, 5},
        {TunnelStatus::switching, 8, 8, 5},
    };
    // The steps run in order, and each expectation depends on the ones before. After disconnected
    // the selection is still 5. Switching to 8 selects 8 but keeps 5 as the last id, since only
    // connected stores it.
    for (const Step& step : steps) {
        std::optional<Server> server;
        if (step.node) {
            server = node(*step.node, QStringLiteral("节点"));
        }
        tunnel().become(step.status, server);
        // Labels any failure that follows with the node, or -1 when the step has none.
        SCOPED_TRACE(testing::Message() << "node " << step.node.value_or(-1));
        // Every step, including the one without a node, expects some node to be selected.
        ASSERT_TRUE(selected.value());
        EXPECT_EQ(selected.value()->id(), *step.selectedAfter);
        EXPECT_EQ(lastId.state(), step.lastIdAfter);
    }
}

TEST_F(TrayWiringTest, ANewNodeListDropsRoutesToNodesItNoLongerHas) {
    startSignedIn();
    auto& routes = m_container->appRoutesProvider();
    // Wiring starts before the routes are added, so any pruning must come from the reload below
    // and not from start.
    startWiring();
    const QList<Server> nodes = loadNodes();
    routes.add(routeTo(QStringLiteral("kept"), nodes.first().id()));
    routes.add(routeTo(QStringLiteral("stale"), 987654321));
    routes.add(routeTo(QStringLiteral("free"), std::nullopt));

    // Invalidating and then awaiting reloads the node list, which is what the wiring reacts to.
    m_container->serversProvider().invalidate();
    await(m_container->serversProvider().future());

    ASSERT_EQ(routes.state().size(), 3);
    EXPECT_EQ(routes.state().at(0).serverId, nodes.first().id());
    // The route to a missing node keeps its place but loses both server id and name; the route
    // without a node is left exactly as built.
    EXPECT_EQ(routes.state().at(1).serverId, std::nullopt);
    EXPECT_EQ(routes.state().at(1).serverName, std::nullopt);
    EXPECT_EQ(routes.state().at(2), routeTo(QStringLiteral("free"), std::nullopt));
}

TEST_F(TrayWiringTest, AGoneShellLeavesTheTrayInert) {
    startSignedIn();
    startWiring();
    // Dropping the wiring must unhook it from the tray.
    m_wiring.reset();

    m_trayIcon->clickLeft();
    // The quit item still exists and can be clicked, but neither counter moves and the show
    // callback is cleared.
    EXPECT_TRUE(click(tray_keys::quit));
    EXPECT_EQ(m_windowShows, 0);
    EXPECT_EQ(m_quits, 0);
    EXPECT_FALSE(m_tray.callbacks().onShow);

    tunnel().become(TunnelStatus::connected, node(7, QStringLiteral("东京 01")));
    // The tray keeps its initial disconnected status.
    EXPECT_EQ(m_tray.state().status, TunnelStatus::disconnected) << "no longer mirrored";
}

TEST_F(TrayWiringTest, AShellGoingAfterItsSuccessorStartedKeepsTheSuccessorsCallbacks) {
    startSignedIn();
    startWiring();
    // The successor's show adds 10, so its calls can be told apart from the first wiring's; its
    // quit action is empty.
    auto successor = std::make_unique<ShellTrayWiring>(
        *m_container, m_tray, ShellActions{[this] { m_windowShows += 10; }, {}});
    successor->start();

    // Destroying the older wiring after the successor started must not clear the successor's
    // callbacks, so the left click reaches only the successor: 10, not 11.
    m_wiring.reset();
    m_trayIcon->clickLeft();

    EXPECT_EQ(m_windowShows, 10);
    successor.reset();
}

}  // namespace
}  // namespace veyra::shell_logic_test
