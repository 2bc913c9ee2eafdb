#include "platform/system/socket_tcp_connector.h"

#include <QCoroSignal>
#include <QTcpSocket>

namespace veyra {

QCoro::Task<TcpConnectResult> SocketTcpConnector::connect(QString host, quint16 port,
                                                          std::chrono::milliseconds timeout) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto elapsed = [started] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started);
    };

    QTcpSocket socket;
    socket.connectToHost(host, port);
    // The state goes through host lookup and connecting to either connected or unconnected
    // (refused, unreachable, lookup failed). It is checked before every wait, because a
    // failure can be reported while connectToHost() is still running.
    while (socket.state() != QAbstractSocket::ConnectedState &&
           socket.state() != QAbstractSocket::UnconnectedState) {
        const auto remaining = timeout - elapsed();
        if (remaining <= std::chrono::milliseconds::zero()) {
            break;
        }
        co_await qCoro(&socket, &QAbstractSocket::stateChanged, remaining);
    }

    TcpConnectResult result;
    result.elapsed = elapsed();
    switch (socket.state()) {
        case QAbstractSocket::ConnectedState:
            result.connected = true;
            socket.abort();
            break;
        case QAbstractSocket::UnconnectedState:
            result.error = socket.errorString();
            break;
        default:
            socket.abort();
            result.error = QStringLiteral("Connection timed out");
            break;
    }
    co_return result;
}

}  // namespace veyra
