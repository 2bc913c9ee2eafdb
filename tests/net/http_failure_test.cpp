/*
 * Exercises HttpClient's failure paths against loopback servers: refused and silent connections,
 * stalled uploads, hanging or slow answers, certificate chains, cancellation and proxy selection.
 * Each test builds a client from trustingOptions() or withTimeouts() and calls get() or send().
 * expectThrows captures the HttpError the awaited task raises, and the test checks its kind and,
 * where it matters, what the server saw. Connect, send and receive limits are set separately, so a
 * test can arrange for exactly one phase to expire first. Tests that set http_proxy clear it in
 * TearDown so the environment does not carry over to later tests.
 */
#include "http_test_fixture.h"
#include "support/silent_tcp_server.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTimer>

namespace veyra {
namespace {

// Starts from trustingOptions(), so the test CA is trusted and no proxy is consulted, then sets
// the three phase limits independently; tests pass 0 ms for a phase that should not be the one to
// expire, matching the "waits forever" note in RequestLimitOverridesTheClients.
HttpClientOptions withTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds send,
                               std::chrono::milliseconds receive) {
    HttpClientOptions options = trustingOptions();
    options.connectTimeout = connect;
    options.sendTimeout = send;
    options.receiveTimeout = receive;
    return options;
}

// Nothing listens on the port from unusedLoopbackPort(), so the connect is refused straight away;
// with every limit at 20 s, finishing under 10 s shows the failure came from the refusal and not
// from a timeout.
TEST(HttpFailureTest, RefusedConnectionFailsAtOnce) {
    HttpClient client(withTimeouts(20s, 20s, 20s));
    const QUrl url(QStringLiteral("https://127.0.0.1:%1/").arg(unusedLoopbackPort()));
    QElapsedTimer clock;
    clock.start();

    const auto error = expectThrows<HttpError>(client.get(url));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::ConnectionError);
    EXPECT_LT(clock.elapsed(), 10000);  // not the 20 s connect limit
}

// Sends the same POST, with secrets in the query, a header and the body, to two targets: a live
// route answering 404 with a secret body, and a closed port. Both the error-status path and the
// connection-failure path must keep all of them out of message().
TEST(HttpFailureTest, MessagesNeverQuoteTheAddressHeadersOrBody) {
    LoopbackHttpsServer server;
    server.route("POST", QStringLiteral("/api"),
                 ScriptedResponse::text(404, "SECRET-BODY", "text/html"));
    HttpClient client(trustingOptions());
    const QList<QUrl> targets{
        server.url(QStringLiteral("/api")),
        QUrl(QStringLiteral("https://127.0.0.1:%1/api").arg(unusedLoopbackPort()))};

    for (const QUrl& target : targets) {
        HttpRequest request = getRequest(target);
        request.method = "POST";
        request.query = {{QStringLiteral("token"), QStringLiteral("SECRET-TOKEN")}};
        request.headers = {{"Authorization", "SECRET-HEADER"}};
        request.bodyKind = BodyKind::Text;
        request.bodyText = QStringLiteral("SECRET-PASSWORD");

        const auto error = expectThrows<HttpError>(client.send(request));

        ASSERT_TRUE(error);
        // what() is streamed only as failure output, so a failing run shows which text got
        // through.
        EXPECT_FALSE(error->message().contains(QStringLiteral("SECRET"))) << error->what();
    }
}

// The silent server accepts TCP but never speaks, so the HTTPS handshake stalls; expecting
// ConnectTimeout means the connect phase covers the handshake. acceptedCount() of 1 confirms TCP
// itself connected, and send and receive are 0 ms so only the 300 ms connect limit applies.
TEST(HttpFailureTest, SilentPeerIsAConnectTimeoutForHttps) {
    SilentTcpServer silent;
    HttpClient client(withTimeouts(300ms, 0ms, 0ms));

    const auto error = expectThrows<HttpError>(client.get(silent.url()));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::ConnectTimeout);
    EXPECT_EQ(silent.acceptedCount(), 1);
}

// With Intake::Ignore the peer accepts but never reads, so once socket buffers fill the upload
// stops moving; connect has 5 s and receive 0 ms, leaving the 500 ms send limit to fire.
TEST(HttpFailureTest, StalledUploadIsASendTimeout) {
    SilentTcpServer silent(SilentTcpServer::Intake::Ignore);
    HttpClient client(withTimeouts(5s, 500ms, 0ms));
    HttpRequest request = getRequest(silent.url(QStringLiteral("http")));
    request.method = "POST";
    request.bodyKind = BodyKind::Bytes;
    request.bodyBytes = QByteArray(64 * 1024 * 1024, 'x');  // far more than socket buffers hold

    const auto error = expectThrows<HttpError>(client.send(request));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::SendTimeout);
}

// Fixture owning one loopback HTTPS server for the receive-timeout tests, so each test only adds
// its route.
class ReceiveTimeoutTest : public ::testing::Test {
protected:
    LoopbackHttpsServer m_server;
};

// With hang set, the server takes the request and never answers; connect and send get 5 s, so the
// 300 ms receive limit is the first to expire.
TEST_F(ReceiveTimeoutTest, HangingAnswerIsAReceiveTimeout) {
    ScriptedResponse hang;
    hang.hang = true;
    m_server.route("GET", QStringLiteral("/hang"), hang);
    HttpClient client(withTimeouts(5s, 5s, 300ms));

    const auto error = expectThrows<HttpError>(client.get(m_server.url(QStringLiteral("/hang"))));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::ReceiveTimeout);
}

// The route answers only after 3 s and the client has no receive limit; the request's own 300 ms
// limit must take precedence, giving ReceiveTimeout long before the answer arrives.
TEST_F(ReceiveTimeoutTest, RequestLimitOverridesTheClients) {
    ScriptedResponse slow = ScriptedResponse::json(200, "{}");
    slow.delay = 3s;
    m_server.route("GET", QStringLiteral("/slow"), slow);
    HttpClient client(withTimeouts(5s, 5s, 0ms));  // the client itself waits forever
    HttpRequest request = getRequest(m_server.url(QStringLiteral("/slow")));
    request.receiveTimeout = 300ms;

    const auto error = expectThrows<HttpError>(client.send(request));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::ReceiveTimeout);
}

// Eight chunks come 150 ms apart, about 1.2 s in all, which exceeds the 1000 ms receive limit; the
// request succeeds only if the limit measures the gap between arrivals (150 ms) and not the whole
// answer.
TEST_F(ReceiveTimeoutTest, LimitIsOnSilenceNotOnTheWholeAnswer) {
    ScriptedResponse trickle = ScriptedResponse::text(200, "");
    for (int i = 0; i < 8; ++i) {
        trickle.chunks.append({150ms, QByteArray("part\n")});
    }
    m_server.route("GET", QStringLiteral("/trickle"), trickle);
    HttpClient client(withTimeouts(5s, 5s, 1000ms));

    const HttpResponse response =
        await(client.get(m_server.url(QStringLiteral("/trickle")), ResponseType::Text));

    EXPECT_EQ(response.text, QStringLiteral("part\n").repeated(8));
}

// One certificate scenario: the CA that signed the server's certificate, the extra CAs the client
// trusts, and whether the request should succeed.
struct CertificateCase {
    const char* name;
    const TestCa* serverCa;
    QList<QSslCertificate> trusted;
    bool accepted;
};

class CertificateTest : public ::testing::TestWithParam<CertificateCase> {};

// Builds options without trustingOptions() so only c.trusted is added to the trust store. A
// rejected case must fail as BadCertificate with no request recorded by the server, showing the
// handshake failed before any HTTP was sent.
TEST_P(CertificateTest, OnlyAChainToATrustedCaIsAccepted) {
    const CertificateCase& c = GetParam();
    LoopbackHttpsServer server(*c.serverCa);
    server.route("GET", QStringLiteral("/"), ScriptedResponse::json(200, "{}"));
    HttpClientOptions options;
    options.proxy = ProxyChoice::none();
    options.extraCaCertificates = c.trusted;
    HttpClient client(options);

    if (c.accepted) {
        EXPECT_EQ(await(client.get(server.url(QStringLiteral("/")))).status, 200);
        return;
    }
    const auto error = expectThrows<HttpError>(client.get(server.url(QStringLiteral("/"))));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::BadCertificate);
    EXPECT_EQ(server.requests().size(), 0);
}

// The shared CA trusted is accepted; system CAs alone, a server signed by the untrusted CA, and
// the misnamed() server (TrustedCaWrongHost) are all rejected. The lambda gives each instance its
// name field as its test name.
INSTANTIATE_TEST_SUITE_P(
    Chains, CertificateTest,
    ::testing::Values(
        CertificateCase{
            "TrustedExtraCa", &TestCa::shared(), {TestCa::shared().caCertificate()}, true},
        CertificateCase{"SystemCasOnly", &TestCa::shared(), {}, false},
        CertificateCase{
            "OtherExtraCa", &TestCa::untrusted(), {TestCa::shared().caCertificate()}, false},
        CertificateCase{
            "TrustedCaWrongHost", &TestCa::misnamed(), {TestCa::shared().caCertificate()}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The token is cancelled from the server's requestReceived signal, so cancellation hits a request
// in flight whose answer never comes. The token is the connection's context object, so the
// connection ends with it. Exactly one request must reach the server.
TEST(HttpCancelTest, CancellingARunningRequestEndsIt) {
    LoopbackHttpsServer server;
    ScriptedResponse hang;
    hang.hang = true;
    server.route("GET", QStringLiteral("/hang"), hang);
    HttpClient client(trustingOptions());
    HttpRequest request = getRequest(server.url(QStringLiteral("/hang")));
    request.cancelToken = std::make_shared<CancelToken>();
    QObject::connect(&server, &LoopbackHttpsServer::requestReceived, request.cancelToken.get(),
                     [token = request.cancelToken.get()] { token->cancel(); });

    const auto error = expectThrows<HttpError>(client.send(request));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::Cancelled);
    EXPECT_EQ(server.requests().size(), 1);
}

// The token is cancelled before send(), so the client must stop before connecting and
// connectionCount() stays 0.
TEST(HttpCancelTest, CancelledTokenStopsTheRequestBeforeItLeaves) {
    LoopbackHttpsServer server;
    HttpClient client(trustingOptions());
    HttpRequest request = getRequest(server.url(QStringLiteral("/")));
    request.cancelToken = std::make_shared<CancelToken>();
    request.cancelToken->cancel();

    const auto error = expectThrows<HttpError>(client.send(request));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::Cancelled);
    EXPECT_EQ(server.connectionCount(), 0);
}

// The client is reset from requestReceived while get() is still waiting on the hanging route; the
// pending request must end as Cancelled, and EXPECT_FALSE(client) confirms the reset ran.
TEST(HttpCancelTest, DestroyingTheClientEndsItsRequests) {
    LoopbackHttpsServer server;
    ScriptedResponse hang;
    hang.hang = true;
    server.route("GET", QStringLiteral("/hang"), hang);
    auto client = std::make_unique<HttpClient>(trustingOptions());
    QObject::connect(&server, &LoopbackHttpsServer::requestReceived, &server,
                     [&client] { client.reset(); });

    const auto error = expectThrows<HttpError>(client->get(server.url(QStringLiteral("/hang"))));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::Cancelled);
    EXPECT_FALSE(client);
}

// The proxy is a plain-HTTP loopback server, and .invalid names never resolve, so a 200 answer can
// only come through it. The proxy records the absolute URL as the request target.
TEST(HttpProxyTest, ExplicitProxyCarriesTheRequest) {
    LoopbackHttpsServer proxy(LoopbackHttpsServer::Tls::Off);
    proxy.route("GET", QStringLiteral("/ip"), ScriptedResponse::json(200, R"({"ip":"1.2.3.4"})"));
    HttpClientOptions options;
    options.proxy = ProxyChoice::explicitProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port()));
    HttpClient client(options);

    // The host does not exist: only the proxy can answer.
    const HttpResponse response =
        await(client.get(QUrl(QStringLiteral("http://echo.invalid/ip?format=json"))));

    EXPECT_EQ(response.json["ip"], "1.2.3.4");
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_EQ(proxy.requests().first().target, "http://echo.invalid/ip?format=json");
}

// Sets http_proxy for one test (the process's ordinary proxy setting on Linux).
class HttpProxyEnvironment : public ::testing::Test {
protected:
    // Cleared after every test so the variable cannot redirect later tests in the same process.
    void TearDown() override { qunsetenv("http_proxy"); }
    void pointProxyAt(quint16 port) {
        qputenv("http_proxy", "http://127.0.0.1:" + QByteArray::number(port));
    }
};

// ProxyChoice::system() must pick up the http_proxy value set at run time, before the client is
// built.
TEST_F(HttpProxyEnvironment, SystemChoiceFollowsTheProcessSettings) {
    LoopbackHttpsServer proxy(LoopbackHttpsServer::Tls::Off);
    proxy.route("GET", QStringLiteral("/"), ScriptedResponse::json(200, "{}"));
    pointProxyAt(proxy.port());
    HttpClientOptions options;
    options.proxy = ProxyChoice::system();
    HttpClient client(options);

    EXPECT_EQ(await(client.get(QUrl(QStringLiteral("http://echo.invalid/")))).status, 200);
    ASSERT_EQ(proxy.requests().size(), 1);
    EXPECT_EQ(proxy.requests().first().target, "http://echo.invalid/");
}

// http_proxy points at a closed port, so the request would fail if ProxyChoice::none() from
// trustingOptions() consulted it. The server sees the origin-form target "/", confirming a direct
// connection.
TEST_F(HttpProxyEnvironment, NoProxyChoiceIgnoresTheProcessSettings) {
    pointProxyAt(unusedLoopbackPort());  // would fail the request if it were consulted
    LoopbackHttpsServer server(LoopbackHttpsServer::Tls::Off);
    server.route("GET", QStringLiteral("/"), ScriptedResponse::json(200, "{}"));
    HttpClient client(trustingOptions());

    EXPECT_EQ(await(client.get(server.url(QStringLiteral("/")))).status, 200);
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().target, "/");
}

}  // namespace
}  // namespace veyra
