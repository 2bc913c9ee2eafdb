#pragma once

#include "config/remote_config.h"
#include "net/http_client.h"
#include "relay_double.h"
#include "services/middleware_interceptor.h"
#include "support/coro_test.h"
#include "support/loopback_https_server.h"

#include <gtest/gtest.h>

#include <memory>

namespace veyra {

inline const QByteArray kRelayKey = QByteArrayLiteral("k3y-0f-the-relay");

// A relay configuration naming exactly these hosts.
std::shared_ptr<RemoteConfig> relayConfig(const QStringList& hosts);

// A client that trusts the test CA, ignores the machine's proxy settings and carries the relay
// interceptor for the given hosts.
std::unique_ptr<HttpClient> relayClient(const QStringList& hosts, HttpClientOptions options = {});

// A real client with the interceptor, talking to a loopback HTTPS server at 127.0.0.1 that
// plays the relay.
class RelayTest : public ::testing::Test {
protected:
    RelayTest();

    // Answers every request as the relay would: the inner path it carried comes back in
    // {"ret":1,"inner":...}, sealed under the request's trace IV.
    void serveInnerPaths();
    // Answers every request with the given response.
    void answerWith(ScriptedResponse response);

    HttpRequest request(const QString& pathAndQuery,
                        QList<QPair<QString, QString>> query = {}) const;
    // The trace IV of the n-th request the server saw.
    QByteArray traceIv(int n = 0) const;

    LoopbackHttpsServer m_server;
    RelayDouble m_relay{kRelayKey};
    std::unique_ptr<HttpClient> m_client = relayClient({QStringLiteral("127.0.0.1")});
};

}  // namespace veyra
