/*
 * Measures how long TunnelService's automatic selection takes to probe 500 loopback ss nodes when
 * most never answer. Ten nodes point at listening QTcpServers and the rest at one Blackhole port.
 * The time runs from the connectAutoSelect call to the first changed signal at which candidates()
 * is set. The engine then gets 1.5 s, is disconnected, and the run waits up to 5 s for the
 * disconnected status before judging the time against 1.2 times the 3000 ms probe time-out.
 */
#include "probe_bench.h"

#include "core/json.h"
#include "platform/system/qt_process_launcher.h"
#include "platform/system/socket_tcp_connector.h"
#include "services/system_proxy/no_system_proxy.h"
#include "services/tunnel/tunnel_service.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace veyra::bench {

namespace {

constexpr int kNodes = 500;
// i % (500 / 10) == 0 picks nodes 0, 50, …, 450 as the ten answering ones.
constexpr int kAnswering = 10;
constexpr std::chrono::milliseconds kProbeTimeout{3000};
// The pass limit is 1.2 × 3000 ms = 3600 ms of probing.
constexpr double kTargetRatio = 1.2;

// A loopback port whose accept queue is full and never drained: further connection attempts
// get no answer at all, like a node behind a firewall that drops packets.
class Blackhole {
public:
    Blackhole() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // length must hold the buffer size before getsockname fills in the port; sin_port was left
        // zero, so the kernel picked a free one.
        socklen_t length = sizeof(address);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_fd, 0);
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Fill the queue; these connections are never accepted.
        for (int i = 0; i < 2; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QStringLiteral("127.0.0.1"), m_port);
            socket->waitForConnected(500);
            // Kept in m_fillers so these connections stay open and keep occupying the accept queue
            // for the object's lifetime.
            m_fillers.push_back(std::move(socket));
        }
    }
    ~Blackhole() { ::close(m_fd); }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::vector<std::unique_ptr<QTcpSocket>> m_fillers;
};

Server benchNode(int id, quint16 port) {
    return Server::fromJson(Json{{"id", id},
                                 {"name", "bench"},
                                 {"type", "ss"},
                                 {"host", "127.0.0.1"},
                                 {"port", port},
                                 {"cipher", "aes-128-gcm"},
                                 {"password", "bench-password"}});
}

}  // namespace

bool runProbeBenchmark() {
    QTemporaryDir root;
    const QString executableDir = root.filePath(QStringLiteral("bin"));
    QDir().mkpath(executableDir);
    // The directory given to the service as executableDir then holds a program named sing-box,
    // linked to the path the build defines.
    QFile::link(QStringLiteral(VEYRA_ENGINE_STANDIN_PATH),
                executableDir + QStringLiteral("/sing-box"));

    std::vector<std::unique_ptr<QTcpServer>> answering;
    QList<Server> nodes;
    Blackhole blackhole;
    for (int i = 0; i < kNodes; ++i) {
        // The answering nodes are spread through the list.
        if (i % (kNodes / kAnswering) == 0) {
            auto server = std::make_unique<QTcpServer>();
            // Listens on any free local port; the server is kept in answering so the port stays
            // open until the function returns.
            server->listen(QHostAddress::LocalHost);
            nodes.append(benchNode(i, server->serverPort()));
            answering.push_back(std::move(server));
        } else {
            nodes.append(benchNode(i, blackhole.port()));
        }
    }

    TunnelServiceDependencies dependencies;
    dependencies.processLauncher = std::make_shared<QtProcessLauncher>();
    dependencies.tcpConnector = std::make_shared<SocketTcpConnector>();
    dependencies.systemProxy = std::make_shared<NoSystemProxy>();
    TunnelServiceOptions options;
    options.executableDir = executableDir;
    options.dataDir = root.filePath(QStringLiteral("data"));
    options.probeTimeout = kProbeTimeout;
    TunnelService service(dependencies, options);

    QElapsedTimer clock;
    qint64 probingMs = -1;
    qsizetype candidates = 0;
    QObject::connect(&service, &TunnelServiceBase::changed, &service, [&] {
        // Only the first change with candidates set is recorded; later changes leave probingMs
        // alone.
        if (probingMs < 0 && service.candidates()) {
            probingMs = clock.elapsed();
            candidates = service.candidates()->size();
        }
    });
    clock.start();
    QCoro::Task<> connecting =
        service.connectAutoSelect(nodes, {}, {}, {}, false, ProxyMode::rules, false, QString());
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // The 10 ms poll ends the wait once probing is recorded, or after 30 s with probingMs
        // still -1.
        if (probingMs >= 0 || clock.elapsed() > 30000) {
            loop.quit();
        }
    });
    poll.start(10);
    loop.exec();

    // Let the engine come up (or fail) and stop it again.
    QEventLoop settle;
    QTimer::singleShot(1500, &settle, &QEventLoop::quit);
    settle.exec();
    QCoro::Task<> stopping = service.disconnect();
    QEventLoop stopLoop;
    QTimer::singleShot(5000, &stopLoop, &QEventLoop::quit);
    QObject::connect(&service, &TunnelServiceBase::changed, &stopLoop, [&] {
        if (service.status() == TunnelStatus::disconnected) {
            stopLoop.quit();
        }
    });
    // If the service is already disconnected the changed signal may never come, so the 5 s loop is
    // skipped.
    if (service.status() != TunnelStatus::disconnected) {
        stopLoop.exec();
    }

    const double ratio =
        static_cast<double>(probingMs) / static_cast<double>(kProbeTimeout.count());
    // probingMs >= 0 is checked because -1 would give a negative ratio that falls below the limit.
    const bool pass = probingMs >= 0 && ratio <= kTargetRatio;
    std::printf(
        "probe: %d nodes (%d answering), probing took %lld ms, %lld candidates kept, "
        "%.3f x the %lld ms time-out (target <= %.1f): %s\n",
        kNodes, kAnswering, static_cast<long long>(probingMs), static_cast<long long>(candidates),
        ratio, static_cast<long long>(kProbeTimeout.count()), kTargetRatio,
        pass ? "ok" : "too slow");
    return pass;
}

}  // namespace veyra::bench
