// What runs beside a live engine: the automatic selection and its poll, the traffic reader and
// the public-address look-up through the engine's local proxy.

#include "backend/demo_backend.h"
#include "net/http_client.h"
#include "support/coro_test.h"
#include "support/loopback_https_server.h"
#include "support/silent_tcp_server.h"

#include <QTemporaryDir>
#include "tunnel_fixture.h"

#include <QNetworkProxy>
#include <QTcpServer>

namespace veyra {
namespace {

using Status = TunnelStatus;
using namespace std::chrono_literals;

class TunnelLiveTest : public TunnelTest {
protected:
    // Starts automatic selection over nodes in rules mode, with every other argument fixed. It
    // returns the task, so a test can either await it or hold it while acting on the service.
    QCoro::Task<> autoSelect(const QList<Server>& nodes) {
        return m_service->connectAutoSelect(nodes, {}, {}, {}, false, ProxyMode::rules, false,
                                            QStringLiteral("00000000-0000-4000-8000-000000000001"));
    }
};

// Only the middle node has a listener, so it is the one the engine can pick. Nodes 1 and 3 point
// at loopback ports where nothing listens.
TEST_F(TunnelLiveTest, AutomaticSelectionTakesTheEnginesChoice) {
    useStandinEngine();
    QTcpServer accepting;
    ASSERT_TRUE(accepting.listen(QHostAddress::LocalHost));
    const Server reachable = testNode(2, QStringLiteral("127.0.0.1"), accepting.serverPort());
    const QList<Server> nodes = {testNode(1, QStringLiteral("127.0.0.1"), unusedLoopbackPort()),
                                 reachable,
                                 testNode(3, QStringLiteral("127.0.0.1"), unusedLoopbackPort())};
    TunnelService& service = makeService();
    QStringList progress;
    // Records each distinct progress message in the order it first appears, because changed()
    // fires many times while the same message stays up.
    QObject::connect(&service, &TunnelServiceBase::changed, &service, [&] {
        if (service.progressMessage() && !progress.contains(*service.progressMessage())) {
            progress.append(*service.progressMessage());
        }
    });

    await(autoSelect(nodes));
    // Both messages must appear, once each and in this order. The second one includes the count 3,
    // matching the three nodes given.
    EXPECT_EQ(progress, (QStringList{QStringLiteral("正在筛选最优节点…"),
                                     QStringLiteral("已找到 3 个候选，连接中…")}));
    ASSERT_TRUE(service.candidates().has_value());
    // The reachable node heads the candidate list, paired with the name node-0.
    EXPECT_EQ(service.candidates()->first(), qMakePair(QStringLiteral("node-0"), reachable));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::connected; }, 15000))
        << service.errorMessage().value_or(QString()).toStdString();
    EXPECT_FALSE(service.progressMessage().has_value());

    // The chosen server becomes known after the connection, so it gets its own wait. Once it is
    // set, the candidate list is dropped.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.currentServer().has_value(); }, 15000));
    EXPECT_EQ(service.currentServer(), reachable);
    EXPECT_FALSE(service.candidates().has_value());
}

TEST_F(TunnelLiveTest, SelectionFallsBackToTheFastestCandidateWhenTheEngineNeverChooses) {
    // No member accepts, so the engine's choice stays "".
    useStandinEngine();
    // A 50 ms poll lets the service give up on the engine's empty choice well inside the 15 s
    // wait.
    m_options.selectionPollInterval = 50ms;
    const QList<Server> nodes = {testNode(1, QStringLiteral("127.0.0.1"), unusedLoopbackPort()),
                                 testNode(2, QStringLiteral("127.0.0.1"), unusedLoopbackPort())};
    TunnelService& service = makeService();
    await(autoSelect(nodes));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::connected; }, 15000));
    ASSERT_TRUE(service.candidates().has_value() && !service.candidates()->isEmpty());
    // The candidate list is read while it still exists. The fallback must pick its head, which is
    // what the later expectation checks.
    const Server first = service.candidates()->first().second;
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.currentServer().has_value(); }, 15000));
    EXPECT_EQ(service.currentServer(), first);
    EXPECT_FALSE(service.candidates().has_value());
}

TEST_F(TunnelLiveTest, DisconnectDuringProbingEndsTheAttemptQuietly) {
    useStandinEngine();
    // A non-routable address keeps the probe waiting until its time-out.
    m_options.probeTimeout = 1500ms;
    TunnelService& service = makeService();
    // The task is held rather than awaited, so disconnect() runs while the probe is still pending.
    // The status is already connecting when autoSelect returns.
    auto connecting = autoSelect({testNode(1, QStringLiteral("10.255.255.1"), 9)});
    ASSERT_EQ(service.status(), Status::connecting);
    await(service.disconnect());
    // The held attempt must finish on its own after the disconnect and leave the service
    // disconnected. The empty pid list shows that no engine was ever launched.
    await(std::move(connecting));
    EXPECT_EQ(service.status(), Status::disconnected);
    EXPECT_TRUE(enginePids().isEmpty());
}

TEST_F(TunnelLiveTest, TrafficThroughTheLocalProxyReachesTheSpeedFields) {
    useStandinEngine();
    LoopbackHttpsServer target(LoopbackHttpsServer::Tls::Off);
    target.route("GET", QStringLiteral("/big"),
                 ScriptedResponse::text(200, QByteArray(256 * 1024, 'x')));
    TunnelService& service = makeService();
    await(connectTo(testNode(1, QStringLiteral("127.0.0.1"), 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::connected; }, 15000));

    HttpClientOptions options;
    options.proxy = ProxyChoice::explicitProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 10808));
    HttpClient client(options);
    // Keep traffic flowing until a one-second sample has seen it.
    bool seen = false;
    // Runs up to 20 downloads of 256 KiB each. After each one it waits up to 1.5 s for a positive
    // download speed and stops at the first one seen.
    for (int i = 0; i < 20 && !seen; ++i) {
        HttpRequest request;
        request.url = target.url(QStringLiteral("/big"));
        request.responseType = ResponseType::Bytes;
        const HttpResponse response = await(client.send(request));
        ASSERT_EQ(response.bodyBytes.size(), 256 * 1024);
        seen = QTest::qWaitFor([&] { return service.downloadSpeed() > 0; }, 1500);
    }
    EXPECT_TRUE(seen);
    EXPECT_GT(service.uploadSpeed(), 0);  // the requests went up
    await(service.disconnect());
    // Disconnecting puts the speed back to zero.
    EXPECT_EQ(service.downloadSpeed(), 0);
}

TEST_F(TunnelLiveTest, PublicAddressComesFromTheEchoThroughTheLocalProxy) {
    useStandinEngine();
    QTemporaryDir state;
    demo::DemoBackend backend;
    backend.start(state.path());
    // The look-up goes over HTTPS to the demo backend, so it needs both the echo address and the
    // backend's CA.
    m_options.addressEchoUrl = QUrl(backend.addresses().addressEchoUrl());
    m_options.extraCaCertificates = QList<QSslCertificate>{backend.caCertificate()};
    TunnelService& service = makeService();

    await(connectTo(testNode(1, QStringLiteral("127.0.0.1"), 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.currentIp().has_value(); }, 15000));
    // The demo echo answers with a fixed documentation address.
    EXPECT_EQ(service.currentIp(), QStringLiteral("203.0.113.7"));
}

TEST_F(TunnelLiveTest, PublicAddressStaysEmptyWhenTheEchoFails) {
    useStandinEngine();
    // Not trusted: the certificate check fails and nothing is shown.
    LoopbackHttpsServer echo;
    echo.route("GET", QStringLiteral("/ip"),
               ScriptedResponse::json(200, QByteArrayLiteral("{\"ip\":\"1.2.3.4\"}")));
    m_options.addressEchoUrl = echo.url(QStringLiteral("/ip"));
    // An empty list, so nothing extra vouches for the echo server's certificate.
    m_options.extraCaCertificates = QList<QSslCertificate>{};
    // No ticks, so the look-up's own notification is the only one after the start.
    m_options.refreshInterval = std::chrono::hours(1);
    TunnelService& service = makeService();
    int changesAfterConnect = -1;
    await(connectTo(testNode(1, QStringLiteral("127.0.0.1"), 1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service.status() == Status::connected; }, 15000));
    // Snapshot taken once connected. The next change can only be the address look-up finishing.
    changesAfterConnect = m_changes;
    // The look-up ends with one notification.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_changes > changesAfterConnect; }, 15000));
    EXPECT_FALSE(service.currentIp().has_value());
    // No request reached /ip, because the handshake failed before one was sent. No address could
    // have come from the echo.
    EXPECT_EQ(echo.count(QStringLiteral("/ip")), 0);
}

}  // namespace
}  // namespace veyra
