#include "loopback_peers.h"

#include <QTest>
#include <QtEndian>

namespace veyra::test {

namespace {

constexpr int kWaitMs = 20000;

std::unique_ptr<QTcpSocket> connectTo(quint16 port) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, port);
    // The caller looks at the state reached.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            // Waits until the attempt ends either way. Ending unconnected means it was refused.
            return socket->state() != QAbstractSocket::ConnectingState &&
                   socket->state() != QAbstractSocket::HostLookupState;
        },
        kWaitMs));
    if (socket->state() != QAbstractSocket::ConnectedState) {
        return nullptr;
    }
    return socket;
}

}  // namespace

EchoServer::EchoServer() {
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // Takes every queued connection, since one signal may cover several.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket,
                    [socket] { socket->write(socket->readAll()); });
            // Each socket is freed once its peer disconnects.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
    // Port 0 lets the system pick a free port. If listen fails, port() reports 0.
    m_server.listen(QHostAddress::LocalHost, 0);
}

HttpAnswer controlGet(quint16 port, const QByteArray& path, const QByteArray& secret) {
    std::unique_ptr<QTcpSocket> socket = connectTo(port);
    if (!socket) {
        return {};
    }
    // HTTP/1.0 makes the server close after answering, which is what the wait below looks for.
    QByteArray request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n";
    if (!secret.isEmpty()) {
        request += "Authorization: Bearer " + secret + "\r\n";
    }
    socket->write(request + "\r\n");
    QByteArray received;
    // The caller looks at the state reached.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            received += socket->readAll();
            return socket->state() == QAbstractSocket::UnconnectedState;
        },
        kWaitMs));
    // Picks up bytes that arrived together with the close.
    received += socket->readAll();
    const qsizetype headEnd = received.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        return {};
    }
    // The status is the second space-separated token, so "HTTP/1.0 200 OK" gives 200, and a
    // non-number gives 0. The body is everything after the blank line.
    return {received.split(' ').value(1).toInt(), received.mid(headEnd + 4)};
}

std::unique_ptr<QTcpSocket> connectThroughHttp(quint16 proxyPort, quint16 targetPort) {
    std::unique_ptr<QTcpSocket> socket = connectTo(proxyPort);
    if (!socket) {
        return nullptr;
    }
    const QByteArray target = "127.0.0.1:" + QByteArray::number(targetPort);
    socket->write("CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n\r\n");
    // Only this exact reply counts as success. Any other status or reason text gives null.
    const QByteArray expected = "HTTP/1.1 200 Connection established\r\n\r\n";
    if (readExactly(*socket, expected.size()) != expected) {
        return nullptr;
    }
    return socket;
}

std::unique_ptr<QTcpSocket> connectThroughSocks5(quint16 proxyPort, quint16 targetPort) {
    std::unique_ptr<QTcpSocket> socket = connectTo(proxyPort);
    if (!socket) {
        return nullptr;
    }
    // Greeting: version 5, one method, no authentication. The reply must pick no authentication.
    socket->write(QByteArray("\x05\x01\x00", 3));
    if (readExactly(*socket, 2) != QByteArray("\x05\x00", 2)) {
        return nullptr;
    }
    // CONNECT by domain name, as clients usually ask.
    const QByteArray host = "localhost";
    // Version 5, CONNECT, reserved, address type 3 (a domain name). Then come a length byte, the
    // name and the port high byte first, so port 8080 is sent as 0x1F 0x90.
    QByteArray request("\x05\x01\x00\x03", 4);
    request += static_cast<char>(host.size()) + host;
    request += static_cast<char>(targetPort >> 8);
    request += static_cast<char>(targetPort & 0xff);
    socket->write(request);
    // Ten bytes fit a reply with an IPv4 bound address. Byte 1 is the reply code, and 0 means
    // success.
    const QByteArray reply = readExactly(*socket, 10);
    if (reply.size() != 10 || reply.at(1) != 0) {
        return nullptr;
    }
    return socket;
}

QByteArray readExactly(QTcpSocket& socket, qsizetype size, int timeoutMs) {
    // A short read tells the caller it timed out.
    static_cast<void>(QTest::qWaitFor([&] { return socket.bytesAvailable() >= size; }, timeoutMs));
    return socket.read(size);
}

// The probe closes when it goes out of scope, so the port is free on return. Nothing stops another
// socket from taking it later.
quint16 unusedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace veyra::test
