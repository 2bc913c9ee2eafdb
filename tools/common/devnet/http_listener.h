#pragma once

#include "devnet/http_exchange.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslKey>

#include <optional>

class QTcpServer;

namespace veyra {

class HttpServerConnection;

// The certificate and key a TLS listener presents.
struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;
};

// An HTTP/1.1 server on 127.0.0.1, served by the caller's event loop: one request per
// connection, answered by the handler; answers carry "Connection: close" except streams.
// Plain HTTP without an identity, HTTPS with one.
class HttpListener : public QObject {
    Q_OBJECT
public:
    HttpListener(std::optional<TlsIdentity> tls, ScriptedHandler handler,
                 QObject* parent = nullptr);
    ~HttpListener() override;

    // Starts listening at port (0: any free port). False, with errorString(), when it cannot.
    bool listen(quint16 port = 0);
    QString errorString() const;

    quint16 port() const;
    bool isTls() const { return m_tls.has_value(); }
    // Connections accepted so far (TLS: with a finished handshake).
    int connectionCount() const { return m_connectionCount; }
    // Closes every open connection (ends hanging and endless responses).
    void closeConnections();

private:
    void acceptPending();

    std::optional<TlsIdentity> m_tls;
    ScriptedHandler m_handler;
    QTcpServer* m_server = nullptr;
    QList<QPointer<HttpServerConnection>> m_connections;
    int m_connectionCount = 0;
};

}  // namespace veyra
