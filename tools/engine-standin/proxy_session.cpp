/*
 * Serves one client of the mixed inbound, from its first bytes to the end of the connection.
 * Client bytes collect in m_buffer, and onClientData moves m_stage through detection, the SOCKS5
 * greeting and request, or the HTTP head, until connectUpstream opens a direct socket. Bytes that
 * arrive while connecting stay in the buffer. onUpstreamConnected sends the reply the protocol
 * needs, flushes the held bytes and starts relaying both ways into the shared TrafficMeter. close
 * runs once per session, and the session deletes itself after both sockets are unconnected or
 * after a fixed delay.
 */
#include "proxy_session.h"

#include <QHostAddress>
#include <QUrl>
#include <QtEndian>

namespace standin {

namespace {

// Cap on an HTTP head that has no blank line yet; a larger buffer gets 431.
constexpr int kProxySessionMaxHeadBytes = 64 * 1024;
// Used both for the upstream connect timeout and for the forced deletion delay after close.
constexpr int kConnectTimeoutMs = 10000;

constexpr char kSocksVersion = 0x05;
constexpr char kSocksConnect = 0x01;
constexpr char kAddressIpv4 = 0x01;
constexpr char kAddressDomain = 0x03;
constexpr char kAddressIpv6 = 0x04;

// A SOCKS5 reply: the version byte, the given code and a fixed eight-byte tail, eleven bytes in
// all.
QByteArray socksReply(char code) {
    return QByteArray("\x05", 1) + code + QByteArray("\x00\x01\x00\x00\x00\x00\x00\x00", 8);
}

// Refused, host-not-found and timeout each get their own reply code; every other socket error gets
// 0x01.
char socksCodeFor(QAbstractSocket::SocketError error) {
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return 0x05;
        case QAbstractSocket::HostNotFoundError:
            return 0x04;
        case QAbstractSocket::SocketTimeoutError:
            return 0x06;
        default:
            return 0x01;
    }
}

// Compares only the header name, so "Connection: keep-alive" and "connection:close" both match;
// lines without ':' give the whole trimmed line as the name.
bool isHopHeader(const QByteArray& line) {
    const QByteArray name = line.left(line.indexOf(':')).trimmed().toLower();
    return name == "proxy-connection" || name == "proxy-authorization" || name == "connection" ||
           name == "keep-alive";
}

}  // namespace

ProxySession::ProxySession(QTcpSocket* client, TrafficMeter* meter, QObject* parent)
    : QObject(parent), m_client(client), m_meter(meter) {
    // The session owns the client socket from here on, so deleting the session also deletes it.
    m_client->setParent(this);
    m_connectTimeout.setSingleShot(true);
    connect(m_client, &QTcpSocket::readyRead, this, &ProxySession::onClientData);
    connect(m_client, &QTcpSocket::disconnected, this, &ProxySession::onSideClosed);
    connect(&m_connectTimeout, &QTimer::timeout, this,
            [this] { onUpstreamFailed(QAbstractSocket::SocketTimeoutError); });
    // Bytes may already be waiting before readyRead was connected, and no further signal would
    // report them.
    if (m_client->bytesAvailable() > 0) {
        onClientData();
    }
}

void ProxySession::onClientData() {
    if (m_stage == Stage::Relaying) {
        relay(m_client, m_upstream, &m_meter->up);
        return;
    }
    m_buffer += m_client->readAll();
    bool progressed = true;
    // Each handler returns true only when it consumed a complete step and the next stage should
    // look at the rest of the buffer; false means it needs more bytes, has begun connecting, or
    // has closed.
    while (progressed && !m_buffer.isEmpty()) {
        switch (m_stage) {
            case Stage::Detect:
                // Detection consumes nothing: a first byte of 0x05 selects SOCKS5, and anything
                // else is read as an HTTP head on the next loop pass.
                m_stage = m_buffer.at(0) == kSocksVersion ? Stage::SocksGreeting : Stage::HttpHead;
                m_kind = m_stage == Stage::SocksGreeting ? Kind::Socks : Kind::HttpConnect;
                break;
            case Stage::SocksGreeting:
                progressed = handleSocksGreeting();
                break;
            case Stage::SocksRequest:
                progressed = handleSocksRequest();
                break;
            case Stage::HttpHead:
                progressed = handleHttpHead();
                break;
            default:
                // Early data while connecting waits in the buffer.
                progressed = false;
                break;
        }
    }
}

bool ProxySession::handleSocksGreeting() {
    // The greeting is the version, a count n and n method bytes. For example 05 02 00 02 needs 4
    // bytes, and its method list holds 00 and 02.
    if (m_buffer.size() < 2 || m_buffer.size() < 2 + static_cast<uchar>(m_buffer.at(1))) {
        return false;
    }
    const QByteArray methods = m_buffer.mid(2, static_cast<uchar>(m_buffer.at(1)));
    m_buffer.remove(0, 2 + methods.size());
    // Only the no-authentication method (0x00) is offered; without it the reply is 05 ff and the
    // session closes.
    if (!methods.contains('\x00')) {
        m_client->write(QByteArray("\x05\xff", 2));
        close();
        return false;
    }
    m_client->write(QByteArray("\x05\x00", 2));
    m_stage = Stage::SocksRequest;
    return true;
}

bool ProxySession::handleSocksRequest() {
    // Five bytes reach the domain length byte; the full length is known only after the address
    // type is read.
    if (m_buffer.size() < 5) {
        return false;
    }
    const char command = m_buffer.at(1);
    const char addressType = m_buffer.at(3);
    qsizetype addressLength = 0;
    qsizetype addressStart = 4;
    if (addressType == kAddressIpv4) {
        addressLength = 4;
    } else if (addressType == kAddressIpv6) {
        addressLength = 16;
    } else if (addressType == kAddressDomain) {
        // Example: 05 01 00 03 0b followed by an 11-byte name and 01 bb gives addressStart 5,
        // addressLength 11 and total 5 + 11 + 2 = 18.
        addressLength = static_cast<uchar>(m_buffer.at(4));
        addressStart = 5;
    } else {
        m_client->write(socksReply(0x08));
        close();
        return false;
    }
    const qsizetype total = addressStart + addressLength + 2;
    if (m_buffer.size() < total) {
        return false;
    }
    const QByteArray address = m_buffer.mid(addressStart, addressLength);
    // The port is big-endian: 01 bb gives 0x01bb, which is 443.
    const auto portHigh = static_cast<uchar>(m_buffer.at(total - 2));
    const auto portLow = static_cast<uchar>(m_buffer.at(total - 1));
    m_buffer.remove(0, total);
    // The request is removed from the buffer before the command is checked, so a non-CONNECT
    // request is answered with 0x07 only after it has fully arrived.
    if (command != kSocksConnect) {
        m_client->write(socksReply(0x07));
        close();
        return false;
    }
    QString host;
    if (addressType == kAddressDomain) {
        host = QString::fromUtf8(address);
    } else if (addressType == kAddressIpv4) {
        host = QHostAddress(qFromBigEndian<quint32>(address.constData())).toString();
    } else {
        host = QHostAddress(reinterpret_cast<const quint8*>(address.constData())).toString();
    }
    // Returns false because the stage is now Connecting. Bytes after the request stay in m_buffer
    // and are sent once the upstream connects.
    connectUpstream(host, static_cast<quint16>(portHigh << 8 | portLow));
    return false;
}

bool ProxySession::handleHttpHead() {
    const qsizetype headEnd = m_buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // Without a terminator the head may still be incomplete, so it waits until the buffer
        // passes the cap.
        if (m_buffer.size() > kProxySessionMaxHeadBytes) {
            refuseHttp("431 Request Header Fields Too Large");
        }
        return false;
    }
    const QList<QByteArray> lines = m_buffer.left(headEnd).split('\n');
    m_buffer.remove(0, headEnd + 4);
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    if (requestLine.size() != 3) {
        refuseHttp("400 Bad Request");
        return false;
    }
    const QByteArray& method = requestLine.at(0);
    const QByteArray& target = requestLine.at(1);
    if (method == "CONNECT") {
        // A CONNECT target is "host:port", so a scheme is prefixed to let QUrl split it. A missing
        // or zero port is refused.
        const QUrl url(QStringLiteral("tcp://") + QString::fromLatin1(target));
        if (!url.isValid() || url.host().isEmpty() || url.port() <= 0) {
            refuseHttp("400 Bad Request");
            return false;
        }
        m_kind = Kind::HttpConnect;
        connectUpstream(url.host(), static_cast<quint16>(url.port()));
        return false;
    }
    const QUrl url(QString::fromLatin1(target));
    if (url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
        refuseHttp("400 Bad Request");
        return false;
    }
    // Forward the request in origin form; one request per connection keeps the relay simple.
    QByteArray pathAndQuery = url.path(QUrl::FullyEncoded).toLatin1();
    if (pathAndQuery.isEmpty()) {
        pathAndQuery = "/";
    }
    if (url.hasQuery()) {
        pathAndQuery += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    }
    // Header lines were split on '\n' only, so trimming removes the '\r' before each line is ended
    // again with "\r\n".
    m_forwardHead = method + ' ' + pathAndQuery + ' ' + requestLine.at(2) + "\r\n";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!isHopHeader(lines.at(i))) {
            m_forwardHead += lines.at(i).trimmed() + "\r\n";
        }
    }
    m_forwardHead += "Connection: close\r\n\r\n";
    m_kind = Kind::HttpForward;
    // Port 80 is used when the URL has none. No reply is sent to the client here; the upstream's
    // own response is relayed.
    connectUpstream(url.host(), static_cast<quint16>(url.port(80)));
    return false;
}

void ProxySession::connectUpstream(const QString& host, quint16 port) {
    m_stage = Stage::Connecting;
    // The upstream is a child of the session and goes away with it.
    m_upstream = new QTcpSocket(this);
    connect(m_upstream, &QTcpSocket::connected, this, &ProxySession::onUpstreamConnected);
    connect(m_upstream, &QTcpSocket::errorOccurred, this, &ProxySession::onUpstreamFailed);
    m_connectTimeout.start(kConnectTimeoutMs);
    m_upstream->connectToHost(host, port);
}

void ProxySession::onUpstreamConnected() {
    m_connectTimeout.stop();
    m_stage = Stage::Relaying;
    if (m_kind == Kind::Socks) {
        m_client->write(socksReply(0x00));
    } else if (m_kind == Kind::HttpConnect) {
        m_client->write("HTTP/1.1 200 Connection established\r\n\r\n");
    }
    // For HttpForward this is the rewritten head plus any body bytes already read; for the tunnels
    // it is only the early client data. Both kinds count toward the up total.
    const QByteArray early = m_forwardHead + m_buffer;
    m_forwardHead.clear();
    m_buffer.clear();
    if (!early.isEmpty()) {
        m_upstream->write(early);
        m_meter->up += static_cast<quint64>(early.size());
    }
    connect(m_upstream, &QTcpSocket::readyRead, this,
            [this] { relay(m_upstream, m_client, &m_meter->down); });
    connect(m_upstream, &QTcpSocket::disconnected, this, &ProxySession::onSideClosed);
    // Reads anything the client sent after the buffer was last filled.
    relay(m_client, m_upstream, &m_meter->up);
}

void ProxySession::onUpstreamFailed(QAbstractSocket::SocketError error) {
    // Errors after connecting are ignored here; closure during relaying goes through onSideClosed.
    // This also stops a late timeout from acting.
    if (m_stage != Stage::Connecting) {
        return;
    }
    m_connectTimeout.stop();
    if (m_kind == Kind::Socks) {
        m_client->write(socksReply(socksCodeFor(error)));
        close();
    } else {
        refuseHttp("502 Bad Gateway");
    }
}

void ProxySession::relay(QTcpSocket* from, QTcpSocket* to, quint64* counter) {
    const QByteArray data = from->readAll();
    // Bytes are written only while the destination is connected, and only written bytes are
    // counted.
    if (!data.isEmpty() && to->state() == QAbstractSocket::ConnectedState) {
        to->write(data);
        *counter += static_cast<quint64>(data.size());
    }
}

void ProxySession::onSideClosed() {
    // Drains what is still readable on both sockets before closing, so the final bytes are passed
    // on.
    if (m_stage == Stage::Relaying) {
        relay(m_client, m_upstream, &m_meter->up);
        relay(m_upstream, m_client, &m_meter->down);
    }
    close();
}

void ProxySession::refuseHttp(const QByteArray& status) {
    m_client->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    close();
}

void ProxySession::close() {
    // close can be reached from several paths, such as a refusal followed by the client's
    // disconnected signal; only the first call acts.
    if (m_stage == Stage::Done) {
        return;
    }
    m_stage = Stage::Done;
    m_connectTimeout.stop();
    // disconnectFromHost lets written data go out first.
    m_client->disconnectFromHost();
    if (m_upstream != nullptr) {
        m_upstream->disconnectFromHost();
    }
    // Fallback that deletes the session even if a socket never reports disconnected.
    QTimer::singleShot(kConnectTimeoutMs, this, &QObject::deleteLater);
    const auto deleteWhenBothClosed = [this] {
        const bool clientClosed = m_client->state() == QAbstractSocket::UnconnectedState;
        const bool upstreamClosed =
            m_upstream == nullptr || m_upstream->state() == QAbstractSocket::UnconnectedState;
        if (clientClosed && upstreamClosed) {
            deleteLater();
        }
    };
    connect(m_client, &QTcpSocket::disconnected, this, deleteWhenBothClosed);
    if (m_upstream != nullptr) {
        connect(m_upstream, &QTcpSocket::disconnected, this, deleteWhenBothClosed);
    }
    // Checked at once, because both sockets may already be unconnected and no disconnected signal
    // would follow.
    deleteWhenBothClosed();
}

}  // namespace standin
