/*
 * Checks that a latency test over many loopback nodes gives each node its true result while the
 * process may hold only a few file descriptors. Even-indexed nodes point at a loopback server that
 * drops every connection it accepts, and odd ones at a bound port that never listens and so
 * refuses. The nodes are loaded into a bench container with a real TCP connector before the
 * descriptor limit is lowered. Both the per-node callback and the container's shared latency map
 * are then compared with the expected open or refused split.
 */
#include "probe_run_bench.h"

#include "bench_support.h"
#include "platform/system/socket_tcp_connector.h"
#include "providers/node_actions.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace veyra::bench {

namespace {

constexpr int kNodes = 2000;
// Far fewer descriptors than nodes, so the run cannot hold one socket per node at once.
constexpr rlim_t kDescriptorLimit = 256;

// A loopback port that refuses connections: bound, never listening, so nothing else takes it.
class RefusingPort {
public:
    RefusingPort() {
        // Port 0 in the address asks the kernel for any free port, and getsockname reads back the
        // one it chose; any failed call leaves m_port at 0, which the caller treats as failure.
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            m_port = ntohs(address.sin_port);
        }
    }
    // Closing the socket releases the port when the benchmark ends.
    ~RefusingPort() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // Copying is deleted so that the descriptor is closed exactly once.
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
};

}  // namespace

bool runProbeRunBenchmark() {
    QTcpServer listener;
    if (!listener.listen(QHostAddress::LocalHost)) {
        std::printf("probe run: cannot listen on the loopback interface\n");
        return false;
    }
    // Accepted connections are dropped at once, so the queue never fills.
    QObject::connect(&listener, &QTcpServer::newConnection, &listener, [&listener] {
        while (QTcpSocket* socket = listener.nextPendingConnection()) {
            socket->abort();
            socket->deleteLater();
        }
    });
    const RefusingPort refusing;
    if (refusing.port() == 0) {
        std::printf("probe run: cannot bind a refusing port\n");
        return false;
    }

    QList<Server> servers;
    for (int i = 0; i < kNodes; ++i) {
        // Even indices get the listening port, odd ones the refusing port: 1000 of each.
        const bool open = i % 2 == 0;
        servers.append(benchNode(i, QStringLiteral("127.0.0.1"),
                                 open ? listener.serverPort() : refusing.port()));
    }
    Platform platform = makeMemoryPlatform().platform;
    // The memory platform's connector is replaced so that probes open real sockets.
    platform.tcpConnector = std::make_shared<SocketTcpConnector>();
    const auto container = benchContainer(servers, platform);
    // The servers finish loading before the limit is lowered, so loading is not bound by it.
    runToEnd(container->serversProvider().future());

    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // setrlimit rejects a soft limit above the hard one, so the soft limit becomes the smaller of
    // the hard maximum and 256.
    limit.rlim_cur = std::min(limit.rlim_max, kDescriptorLimit);
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        std::printf("probe run: cannot lower the descriptor limit\n");
        return false;
    }

    int measured = 0;
    int timedOut = 0;
    int wrong = 0;
    QElapsedTimer timer;
    timer.start();
    runToEnd(
        runLatencyTest(*container, servers, [&](const Server& server, std::optional<int> latency) {
            const bool open = server.port() == listener.serverPort();
            if (latency) {
                ++measured;
            } else {
                ++timedOut;
            }
            // A latency for a refusing node, or none for a listening one, counts as wrong.
            if (latency.has_value() != open) {
                ++wrong;
            }
        }));
    const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    const ServerLatencies& shared = container->serverLatenciesProvider().value();
    int sharedWrong = 0;
    for (const Server& server : servers) {
        const auto entry = shared.constFind(server.id());
        const bool open = server.port() == listener.serverPort();
        // A node missing from the shared map counts as wrong, just like a wrong value.
        if (entry == shared.constEnd() || entry->has_value() != open) {
            ++sharedWrong;
        }
    }
    // The callback must also have fired 2000 times in all, once per node if none repeats.
    const bool ok = wrong == 0 && sharedWrong == 0 && measured + timedOut == kNodes;
    std::printf("latency test over %d loopback nodes (descriptor limit %d, %d in flight)\n", kNodes,
                static_cast<int>(limit.rlim_cur), kProbesInFlight);
    std::printf("  measured: %d (expected %d)  timed out/refused: %d (expected %d)\n", measured,
                kNodes / 2, timedOut, kNodes / 2);
    std::printf("  wrong results: %d  wrong shared latencies: %d  time: %.2f s  %s\n", wrong,
                sharedWrong, seconds, ok ? "ok" : "WRONG");
    return ok;
}

}  // namespace veyra::bench
