/*
 * Checks the node actions against an AppContainer built over the in-memory platform, with a
 * RecordingTunnel as its tunnel service. selectNode must store the choice and reconnect only while
 * the tunnel is connecting or connected. That reconnect must carry the current LAN flag, mode and
 * custom rules. runLatencyTest and runConnectivityTest probe through the scripted TCP connector
 * and report each node. NodeProber must never hold more than kProbesInFlight connects open at
 * once.
 */
#include "providers/node_actions.h"

#include "auth/auth_store.h"
#include "platform/memory/memory_platform.h"
#include "providers/app_container.h"
#include "services/tunnel/node_prober.h"
#include "services/tunnel/tunnel_service_base.h"
#include "support/coro_test.h"

#include <QCoroTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace veyra {
namespace {

using std::chrono::milliseconds;

// Builds a trojan server through Server::fromJson from the given id, host and port, with the other
// fields fixed.
Server node(qint64 id, const char* host, int port) {
    return Server::fromJson(Json{{"id", id},
                                 {"name", "节点"},
                                 {"type", "trojan"},
                                 {"host", host},
                                 {"port", port},
                                 {"password", "test-password"}});
}

// Records the connects it is asked for; its status is whatever the test sets.
class RecordingTunnel : public TunnelServiceBase {
public:
    // Emitting changed after the store lets listeners see the status the test has set.
    void become(TunnelStatus status) {
        m_status = status;
        Q_EMIT changed();
    }

    // Keeps only the server, proxy rules, LAN flag and mode, and ignores the other arguments.
    QCoro::Task<> connect(Server server, QList<AppRoute>, QStringList, QStringList proxyRules,
                          bool lanEnabled, ProxyMode mode, bool, QString) override {
        connects.append(server);
        lastProxyRules = proxyRules;
        lastLan = lanEnabled;
        lastMode = mode;
        co_return;
    }
    QCoro::Task<> connectAutoSelect(QList<Server>, QList<AppRoute>, QStringList, QStringList, bool,
                                    ProxyMode, bool, QString) override {
        co_return;
    }
    QCoro::Task<> disconnect() override { co_return; }
    void dispose() override {}
    QStringList recentLogs() const override { return {}; }
    QString configPath() const override { return {}; }
    QString singboxPath() const override { return {}; }
    bool isSingboxAvailable() const override { return true; }

    QList<Server> connects;
    QStringList lastProxyRules;
    bool lastLan = false;
    ProxyMode lastMode = ProxyMode::rules;
};

class NodeActionsTest : public ::testing::Test {
protected:
    // m_memory is declared before m_container, so it is built first and its stores exist when the
    // initialiser list passes them in. The final factory makes the container's tunnel service a
    // RecordingTunnel.
    NodeActionsTest()
        : m_container(nullptr,
                      std::make_shared<AuthStore>(m_memory.secureStore, m_memory.preferences),
                      nullptr, m_memory.preferences, false, m_memory.platform,
                      [] { return std::make_unique<RecordingTunnel>(); }) {}

    RecordingTunnel& tunnel() {
        // The cast holds because the factory given in the constructor makes only RecordingTunnel.
        return static_cast<RecordingTunnel&>(m_container.tunnelServiceProvider());
    }

    MemoryPlatform m_memory = makeMemoryPlatform();
    AppContainer m_container;
};

TEST_F(NodeActionsTest, SelectingReconnectsOnlyWhileConnectedOrConnecting) {
    const struct {
        TunnelStatus status;
        bool reconnects;
    } cases[] = {{TunnelStatus::disconnected, false},  {TunnelStatus::connecting, true},
                 {TunnelStatus::connected, true},      {TunnelStatus::switching, false},
                 {TunnelStatus::disconnecting, false}, {TunnelStatus::error, false}};
    // LAN, global mode and one custom rule are set first, so a reconnect can be checked to carry
    // all three.
    m_container.lanProxyEnabledProvider().setValue(true);
    m_container.proxyModeProvider().set(ProxyMode::global);
    m_container.customProxyRulesProvider().add(QStringLiteral("example.com"));
    qint64 id = 0;
    for (const auto& c : cases) {
        tunnel().become(c.status);
        tunnel().connects.clear();
        // A fresh id each round makes every pick differ from the last, so the selection check
        // cannot pass on a stale value.
        const Server picked = node(++id, "192.0.2.1", 443);
        selectNode(m_container, picked);
        EXPECT_EQ(m_container.selectedServerProvider().value(), picked);
        ASSERT_EQ(tunnel().connects.size(), c.reconnects ? 1 : 0) << static_cast<int>(c.status);
        if (c.reconnects) {
            EXPECT_EQ(tunnel().connects.front(), picked);
            EXPECT_TRUE(tunnel().lastLan);
            EXPECT_EQ(tunnel().lastMode, ProxyMode::global);
            EXPECT_EQ(tunnel().lastProxyRules, QStringList{QStringLiteral("example.com")});
        }
    }
}

TEST_F(NodeActionsTest, LatencyIsTheConnectTimeAndFailuresAreRecordedAsNone) {
    ScriptedTcpConnector& tcp = *m_memory.tcpConnector;
    tcp.setReachable(QStringLiteral("192.0.2.1"), 443, milliseconds(250));
    tcp.setReachable(QStringLiteral("192.0.2.2"), 443, milliseconds(0));
    tcp.setRefused(QStringLiteral("192.0.2.3"), 443);
    // The fourth node, with an empty host and port 0, has no script at all and is expected to read
    // none, like the refused one.
    const QList<Server> servers{node(0, "192.0.2.1", 443), node(1, "192.0.2.2", 443),
                                node(2, "192.0.2.3", 443), node(3, "", 0)};
    QMap<qint64, std::optional<int>> heard;
    await(runLatencyTest(m_container, servers,
                         [&heard](const Server& server, std::optional<int> latency) {
                             heard.insert(server.id(), latency);
                         }));
    // No factor: 250 ms of connect time reads 250 ms; a 0 ms connect reads 1 ms.
    const ServerLatencies expected{{0, 250}, {1, 1}, {2, std::nullopt}, {3, std::nullopt}};
    // The callback and the container's latency provider must hold the same map, so results are
    // stored as well as reported.
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(m_container.serverLatenciesProvider().value(), expected);
}

TEST_F(NodeActionsTest, ConnectivityReportsEachNodeAndLeavesLatenciesAlone) {
    ScriptedTcpConnector& tcp = *m_memory.tcpConnector;
    tcp.setReachable(QStringLiteral("192.0.2.1"), 443, milliseconds(20));
    const QList<Server> servers{node(0, "192.0.2.1", 443), node(1, "192.0.2.3", 443)};
    QMap<qint64, bool> heard;
    await(runConnectivityTest(m_container, servers, [&heard](const Server& server, bool ok) {
        heard.insert(server.id(), ok);
    }));
    EXPECT_EQ(heard, (QMap<qint64, bool>{{0, true}, {1, false}}));
    EXPECT_TRUE(m_container.serverLatenciesProvider().value().isEmpty());
}

// Counts the connections it holds open at once; each takes a little while and succeeds.
class CountingConnector : public TcpConnector {
public:
    // open goes up before the sleep and down after it, so peak records how many calls sat
    // suspended in the sleep at once.
    QCoro::Task<TcpConnectResult> connect(QString, quint16, milliseconds) override {
        ++open;
        peak = std::max(peak, open);
        co_await QCoro::sleepFor(milliseconds(5));
        --open;
        co_return TcpConnectResult{true, milliseconds(5), {}};
    }

    int open = 0;
    int peak = 0;
};

TEST(NodeProberBound, NoMoreThanTheLimitOpenAndEveryNodeReportedOnce) {
    auto connector = std::make_shared<CountingConnector>();
    // The 5000 ms time-out is never reached, because each connect ends after 5 ms.
    const NodeProber prober(connector, milliseconds(5000));
    QList<Server> servers;
    for (int i = 0; i < 300; ++i) {
        servers.append(node(i, "192.0.2.1", 1000 + i));
    }
    QList<int> reports(servers.size(), 0);
    await(prober.probeEach(servers, kProbesInFlight,
                           [&reports](qsizetype index, std::optional<milliseconds> latency) {
                               EXPECT_TRUE(latency);
                               ++reports[index];
                           }));
    // A peak equal to the limit shows the limit is reached but never passed. open back at 0 shows
    // that every connect finished before probeEach returned.
    EXPECT_EQ(connector->peak, kProbesInFlight);
    EXPECT_EQ(connector->open, 0);
    // Every index is reported exactly once, so no node is skipped or repeated.
    EXPECT_TRUE(std::all_of(reports.cbegin(), reports.cend(), [](int n) { return n == 1; }));
}

}  // namespace
}  // namespace veyra
