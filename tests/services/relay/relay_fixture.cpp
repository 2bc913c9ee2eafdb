/*
 * Builds what the relay tests share: a RemoteConfig whose "middleware_domains" lists the given
 * hosts, an HttpClient that trusts the test CA and carries a MiddlewareInterceptor with kRelayKey,
 * and the RelayTest fixture. By default the fixture's loopback server decrypts each request's
 * inner path and sends it back sealed under that request's trace IV, so a test can read what the
 * client encrypted from the decoded answer.
 */
#include "relay_fixture.h"

namespace veyra {

std::shared_ptr<RemoteConfig> relayConfig(const QStringList& hosts) {
    auto config = std::make_shared<RemoteConfig>(RemoteConfig::Options{});
    Json list = Json::array();
    for (const QString& host : hosts) {
        list.push_back(toStdString(host));
    }
    config->parseData(Json{{"middleware_domains", list}});
    return config;
}

std::unique_ptr<HttpClient> relayClient(const QStringList& hosts, HttpClientOptions options) {
    // The system proxy could route loopback traffic away from the test server; an explicit proxy
    // passed in, as the host-matching tests do, is kept.
    if (options.proxy.mode == ProxyChoice::Mode::System) {
        options.proxy = ProxyChoice::none();
    }
    options.extraCaCertificates = {TestCa::shared().caCertificate()};
    auto client = std::make_unique<HttpClient>(std::move(options));
    // Each client gets its own configuration object built from hosts.
    client->addInterceptor(std::make_shared<MiddlewareInterceptor>(relayConfig(hosts), kRelayKey));
    return client;
}

RelayTest::RelayTest() {
    serveInnerPaths();
}

void RelayTest::serveInnerPaths() {
    // Replaces any earlier fallback; answerWith swaps it out and calling this again restores
    // echoing.
    m_server.setFallback([this](const ReceivedRequest& received) {
        const std::optional<QString> inner = m_relay.innerPath(received);
        if (!inner) {
            // Requests the relay double cannot read get a 400, which the client sees as an error
            // rather than a plausible answer.
            return ScriptedResponse::json(400, R"({"ret":0,"msg":"not a relay request"})");
        }
        // The client's decoded response then exposes the decrypted inner path as json.at("inner").
        const Json answer{{"ret", 1}, {"inner", toStdString(*inner)}};
        return RelayDouble::markedAnswer(
            200, m_relay.sealedBody(QByteArray::fromStdString(answer.dump()),
                                    received.header("X-Trace-Id")));
    });
}

void RelayTest::answerWith(ScriptedResponse response) {
    m_server.setFallback([response](const ReceivedRequest&) { return response; });
}

HttpRequest RelayTest::request(const QString& pathAndQuery,
                               QList<QPair<QString, QString>> query) const {
    HttpRequest request;
    request.url = m_server.url(pathAndQuery);
    request.query = std::move(query);
    return request;
}

QByteArray RelayTest::traceIv(int n) const {
    // value(n) yields an empty request, and so an empty header, when fewer than n+1 requests
    // arrived.
    return m_server.requests().value(n).header("X-Trace-Id");
}

}  // namespace veyra
