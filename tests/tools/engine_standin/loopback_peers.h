#pragma once

#include <QByteArray>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace veyra::test {

// A loopback server that sends back whatever it receives.
class EchoServer : public QObject {
    Q_OBJECT

public:
    EchoServer();
    quint16 port() const { return m_server.serverPort(); }

private:
    QTcpServer m_server;
};

struct HttpAnswer {
    int status = 0;
    QByteArray body;
};

// A GET on the control interface over HTTP/1.0 (answered, then closed); status 0 on failure.
HttpAnswer controlGet(quint16 port, const QByteArray& path, const QByteArray& secret);

// A connection to 127.0.0.1:targetPort through the mixed inbound, with its handshake done;
// null when the proxy refused.
std::unique_ptr<QTcpSocket> connectThroughHttp(quint16 proxyPort, quint16 targetPort);
std::unique_ptr<QTcpSocket> connectThroughSocks5(quint16 proxyPort, quint16 targetPort);

// Reads exactly `size` bytes, keeping the event loop running; fewer on time-out.
QByteArray readExactly(QTcpSocket& socket, qsizetype size, int timeoutMs = 20000);

// A loopback port on which nothing listens.
quint16 unusedPort();

}  // namespace veyra::test
