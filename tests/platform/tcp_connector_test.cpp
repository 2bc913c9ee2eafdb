/*
 * Drives SocketTcpConnector against real loopback sockets and checks the three ways a connect can
 * end: success, an error message, or the time-out. Each ending is checked together with its
 * elapsed time. FullBacklogPort builds a listener whose queue is already full, so a connect to it
 * is neither accepted nor refused. Each test awaits the connector's coroutine through the await
 * helper from coro_test.
 */
#include "platform/system/socket_tcp_connector.h"
#include "support/coro_test.h"
#include "support/silent_tcp_server.h"

#include <QTcpServer>

#include <gmock/gmock.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace veyra {
namespace {

using namespace std::chrono_literals;

// A loopback port whose accept queue is full: the kernel drops further connection attempts
// without an answer, so a connect can only end by its time-out.
class FullBacklogPort {
public:
    FullBacklogPort() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // Any failed step leaves m_port at 0, which the silent-address test asserts against before
        // connecting. A socket that did open is still closed by the destructor.
        if (m_listener < 0 ||
            ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 0) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
        // Fill the queue; the attempts that no longer fit stay pending.
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, so each connect call returns at once and its result is ignored. The
            // sockets are kept only to occupy the queue until the destructor closes them.
            const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address));
            m_clients.push_back(client);
        }
    }
    ~FullBacklogPort() {
        for (const int client : m_clients) {
            ::close(client);
        }
        if (m_listener >= 0) {
            ::close(m_listener);
        }
    }
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    quint16 m_port = 0;
    std::vector<int> m_clients;
};

TEST(SocketTcpConnector, ConnectsToAListeningPort) {
    QTcpServer server;
    // Port 0 lets the system pick a free port, which is read back through serverPort.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    SocketTcpConnector connector;

    const TcpConnectResult result =
        await(connector.connect(QStringLiteral("127.0.0.1"), server.serverPort(), 5s));

    EXPECT_TRUE(result.connected);
    EXPECT_TRUE(result.error.isEmpty());
    EXPECT_GE(result.elapsed.count(), 0);
    EXPECT_LT(result.elapsed, 5s);
}

TEST(SocketTcpConnector, ARefusedPortFailsLongBeforeTheTimeOut) {
    SocketTcpConnector connector;

    // Nothing listens on this port, so the kernel refuses at once and elapsed stays far below the
    // 10 s limit.
    const TcpConnectResult result =
        await(connector.connect(QStringLiteral("127.0.0.1"), unusedLoopbackPort(), 10s));

    EXPECT_FALSE(result.connected);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_LT(result.elapsed, 5s);
}

TEST(SocketTcpConnector, AnUnknownHostFails) {
    SocketTcpConnector connector;

    const TcpConnectResult result =
        await(connector.connect(QStringLiteral("no-such-host.invalid"), 443, 10s));

    EXPECT_FALSE(result.connected);
    EXPECT_FALSE(result.error.isEmpty());
}

TEST(SocketTcpConnector, ASilentAddressEndsAtTheTimeOut) {
    FullBacklogPort silent;
    ASSERT_NE(silent.port(), 0);
    SocketTcpConnector connector;

    const TcpConnectResult result =
        await(connector.connect(QStringLiteral("127.0.0.1"), silent.port(), 700ms));

    EXPECT_FALSE(result.connected);
    EXPECT_EQ(result.error, QStringLiteral("Connection timed out"));
    // The result must not come back before the full 700 ms, so the connector has to wait out its
    // time-out rather than give up early.
    EXPECT_GE(result.elapsed, 700ms);
    EXPECT_LT(result.elapsed, 10s);
}

}  // namespace
}  // namespace veyra
