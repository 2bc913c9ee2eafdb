#include "support/loopback_https_server.h"

#include "devnet/http_listener.h"

#include <stdexcept>

namespace veyra {

LoopbackHttpsServer::LoopbackHttpsServer(const TestCa& ca, QObject* parent)
    : QObject(parent), m_tls(true), m_ca(&ca) {
    start();
}

LoopbackHttpsServer::LoopbackHttpsServer(Tls tls, QObject* parent)
    : QObject(parent), m_tls(tls == Tls::On), m_ca(&TestCa::shared()) {
    start();
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
    closeConnections();
}

void LoopbackHttpsServer::start() {
    std::optional<TlsIdentity> identity;
    if (m_tls) {
        identity = TlsIdentity{m_ca->serverCertificate(), m_ca->serverKey()};
    }
    m_listener = new HttpListener(
        identity, [this](const ReceivedRequest& request) { return dispatch(request); }, this);
    if (!m_listener->listen()) {
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
    }
}

quint16 LoopbackHttpsServer::port() const {
    return m_listener->port();
}

int LoopbackHttpsServer::connectionCount() const {
    return m_listener->connectionCount();
}

QUrl LoopbackHttpsServer::url(const QString& pathAndQuery) const {
    const QString scheme = m_tls ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(scheme + QStringLiteral("://127.0.0.1:") + QString::number(port()) + pathAndQuery,
                QUrl::StrictMode);
}

void LoopbackHttpsServer::route(const QByteArray& method, const QString& path, Handler handler) {
    m_routes[{method, path}] = std::move(handler);
}

void LoopbackHttpsServer::route(const QByteArray& method, const QString& path,
                                ScriptedResponse response) {
    // The response is captured by copy, so every matching request is answered with the same
    // script.
    route(method, path, [response](const ReceivedRequest&) { return response; });
}

void LoopbackHttpsServer::setFallback(Handler handler) {
    m_fallback = std::move(handler);
}

int LoopbackHttpsServer::count(const QString& path) const {
    int n = 0;
    for (const ReceivedRequest& request : m_requests) {
        n += request.path == path ? 1 : 0;
    }
    return n;
}

void LoopbackHttpsServer::closeConnections() {
    m_listener->closeConnections();
}

ScriptedResponse LoopbackHttpsServer::dispatch(const ReceivedRequest& request) {
    // The request is recorded before routing, so requests() and count() also include requests that
    // fell to the fallback or to the 404.
    m_requests.append(request);
    Handler handler;
    if (auto it = m_routes.find({request.method, request.path}); it != m_routes.end()) {
        handler = it->second;
    } else if (auto any = m_routes.find({"*", request.path}); any != m_routes.end()) {
        handler = any->second;
    } else {
        handler = m_fallback;
    }
    // An empty fallback, which is the default, yields a 404 with the text "no route".
    ScriptedResponse response =
        handler ? handler(request) : ScriptedResponse::text(404, "no route");
    // The signal is emitted after the handler has run, so any slot already finds the request in
    // requests().
    Q_EMIT requestReceived(request.path);
    return response;
}

}  // namespace veyra
