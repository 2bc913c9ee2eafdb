#pragma once

#include "support/scripted_http.h"
#include "support/test_ca.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <map>

namespace veyra {

class HttpListener;

// A scriptable HTTP(S) server on 127.0.0.1 at a free port, served by the test's own event loop
// (tests wait with QCoro::waitFor, await() or QTest::qWaitFor). One request per connection;
// answers carry "Connection: close" except streams.
class LoopbackHttpsServer : public QObject {
    Q_OBJECT
public:
    enum class Tls { On, Off };
    using Handler = ScriptedHandler;

    // HTTPS with the server certificate of ca (TestCa::shared() unless given).
    explicit LoopbackHttpsServer(const TestCa& ca = TestCa::shared(), QObject* parent = nullptr);
    // Plain HTTP with Tls::Off.
    explicit LoopbackHttpsServer(Tls tls, QObject* parent = nullptr);
    ~LoopbackHttpsServer() override;

    quint16 port() const;
    bool isTls() const { return m_tls; }
    // "https://127.0.0.1:<port>" (or http) followed by pathAndQuery, e.g. "/api?x=1".
    QUrl url(const QString& pathAndQuery = QString()) const;

    // Answers method + path (exact, without the query; method "*" matches any). A later route
    // for the same method and path replaces the earlier one.
    void route(const QByteArray& method, const QString& path, Handler handler);
    void route(const QByteArray& method, const QString& path, ScriptedResponse response);
    // Answers every request no route matches (default: 404).
    void setFallback(Handler handler);

    QList<ReceivedRequest> requests() const { return m_requests; }
    int count(const QString& path) const;
    // Connections accepted so far (TLS: with a finished handshake).
    int connectionCount() const;
    // Closes every open connection (ends hanging and endless responses).
    void closeConnections();

Q_SIGNALS:
    void requestReceived(QString path);

private:
    void start();
    ScriptedResponse dispatch(const ReceivedRequest& request);

    bool m_tls;
    const TestCa* m_ca = nullptr;
    HttpListener* m_listener = nullptr;
    std::map<std::pair<QByteArray, QString>, Handler> m_routes;
    Handler m_fallback;
    QList<ReceivedRequest> m_requests;
};

}  // namespace veyra
