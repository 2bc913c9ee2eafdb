#include "control_server.h"

#include "mixed_proxy_server.h"
#include "traffic_stream.h"
#include "urltest_group.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <utility>

namespace standin {

namespace {

constexpr int kMaxHeadBytes = 64 * 1024;

// Every reply, errors included, is JSON with an exact Content-Length, which lets the connection
// stay open for the next request.
void respond(QTcpSocket* socket, const QByteArray& status, const QByteArray& body) {
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

QByteArray message(const char* text) {
    return QJsonDocument(QJsonObject{{QStringLiteral("message"), QLatin1String(text)}})
        .toJson(QJsonDocument::Compact);
}

// The type names the control interface shows for each outbound type.
QString displayType(const QString& type) {
    // Types not in this table are shown as given.
    static const std::pair<const char*, const char*> kNames[] = {
        {"direct", "Direct"},
        {"block", "Reject"},
        {"urltest", "URLTest"},
        {"vless", "VLESS"},
        {"vmess", "Vmess"},
        {"trojan", "Trojan"},
        {"shadowsocks", "Shadowsocks"},
        {"hysteria2", "Hysteria2"},
        {"tuic", "TUIC"},
        {"anytls", "AnyTLS"},
    };
    for (const auto& [name, shown] : kNames) {
        if (type == QLatin1String(name)) {
            return QLatin1String(shown);
        }
    }
    return type;
}

}  // namespace

ControlServer::ControlServer(const EngineSettings& settings, const TrafficMeter* meter,
                             QList<const UrlTestGroup*> groups, QObject* parent)
    : QObject(parent), m_settings(settings), m_meter(meter), m_groups(std::move(groups)) {
    const QString& host = settings.controller.host;
    // An empty host listens on every interface, and "localhost" maps to loopback. Any other host
    // name gives a null address, so listen() fails and errorText reports "no such host".
    if (host.isEmpty()) {
        m_address = QHostAddress(QHostAddress::Any);
    } else if (host == QLatin1String("localhost")) {
        m_address = QHostAddress(QHostAddress::LocalHost);
    } else {
        m_address = QHostAddress(host);
    }
    connect(&m_server, &QTcpServer::newConnection, this, &ControlServer::acceptPending);
}

bool ControlServer::listen() {
    return !m_address.isNull() && m_server.listen(m_address, m_settings.controller.port);
}

QString ControlServer::errorText() const {
    return QStringLiteral("start clash-api: listen tcp ") + m_settings.controller.host + u':' +
           QString::number(m_settings.controller.port) + QStringLiteral(": ") +
           (m_address.isNull() ? QStringLiteral("no such host") : m_server.errorString());
}

QString ControlServer::boundAddress() const {
    return formatEndpoint(m_address, m_server.serverPort());
}

void ControlServer::acceptPending() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        // The lambda's context is this, so serve() stops being called once answer() disconnects
        // readyRead from this.
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void ControlServer::serve(QTcpSocket* socket) {
    // Requests are GETs without bodies; several may come over one kept-alive connection.
    QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
    qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    while (headEnd >= 0) {
        const QByteArray head = buffer.left(headEnd);
        buffer.remove(0, headEnd + 4);
        if (!answer(socket, head)) {
            disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
            return;
        }
        headEnd = buffer.indexOf("\r\n\r\n");
    }
    // Stops a client that sends over 64 KiB without ending a head from growing the buffer.
    if (buffer.size() > kMaxHeadBytes) {
        socket->abort();
        return;
    }
    socket->setProperty("pending", buffer);
}

bool ControlServer::answer(QTcpSocket* socket, const QByteArray& head) {
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
    QByteArray authorization;
    // HTTP/1.0 closes by default, and any Connection header decides instead: "close" closes, and
    // any other value keeps the connection open.
    bool closeAfter = requestLine.value(2) == "HTTP/1.0";
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        const QByteArray name = lines.at(i).left(colon).trimmed().toLower();
        const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
        if (name == "authorization") {
            authorization = value;
        } else if (name == "connection") {
            closeAfter = value.toLower() == "close";
        }
    }
    const QString& secret = m_settings.controller.secret;
    const QByteArray method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    // The query string is dropped and the path percent-decoded, so "/proxies/my%20node?x=1" looks
    // up "my node".
    const QString path = QUrl::fromPercentEncoding(
        target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')));
    // The secret is checked first, so a wrong token gets 401 even for unknown paths or methods.
    if (!secret.isEmpty() && authorization != "Bearer " + secret.toUtf8()) {
        respond(socket, "401 Unauthorized", message("Unauthorized"));
    } else if (method != "GET") {
        respond(socket, "405 Method Not Allowed", message("Method not allowed"));
    } else if (path == QLatin1String("/traffic")) {
        // TrafficStream owns the rest of the socket's life. Returning false makes serve() stop
        // reading requests from it.
        new TrafficStream(socket, m_meter);
        return false;
    } else if (path.startsWith(QLatin1String("/proxies/"))) {
        // "/proxies/" is 9 characters long, so mid(9) leaves just the name.
        const QByteArray description = proxyDescription(path.mid(9));
        if (description.isEmpty()) {
            respond(socket, "404 Not Found", message("Resource not found"));
        } else {
            respond(socket, "200 OK", description);
        }
    } else {
        respond(socket, "404 Not Found", message("Resource not found"));
    }
    if (closeAfter) {
        socket->disconnectFromHost();
        return false;
    }
    return true;
}

QByteArray ControlServer::proxyDescription(const QString& name) const {
    const OutboundSettings* outbound = m_settings.outbound(name);
    if (outbound == nullptr) {
        return {};
    }
    // Built by hand to keep the engine's key order.
    const auto quoted = [](const QString& text) {
        // Serializes a one-element array and strips the brackets to get an escaped JSON string
        // literal, for example a"b becomes "a\"b".
        return QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
    };
    QByteArray description = "{\"type\":" + quoted(displayType(outbound->type)) +
                             ",\"name\":" + quoted(outbound->tag) + ",\"udp\":true,\"history\":[]";
    // Only url-test groups whose tag matches the name add "now" and "all", after the common keys.
    for (const UrlTestGroup* group : m_groups) {
        if (group->tag() == name) {
            description += ",\"now\":" + quoted(group->now()) + ",\"all\":" +
                           QJsonDocument(QJsonArray::fromStringList(group->members()))
                               .toJson(QJsonDocument::Compact);
        }
    }
    return description + '}';
}

}  // namespace standin
