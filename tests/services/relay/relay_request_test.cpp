/*
 * Checks the outgoing side of the relay interceptor against the loopback server and RelayDouble:
 * path and query travel only inside the encrypted token, method, body and headers are kept, each
 * request carries a fresh 16-character lowercase hex trace IV, and the default key comes from
 * BuildSettings. Host matching is tested through a plain-HTTP proxy so the full address the client
 * chose shows on the request line; only configured hosts, matched whole, case-insensitively and
 * with any configured port, are rewritten.
 */
#include "relay_fixture.h"

#include "core/build_settings.h"

#include <QNetworkProxy>
#include <QRegularExpression>

namespace veyra {
namespace {

using namespace Qt::StringLiterals;
using Query = QList<QPair<QString, QString>>;

// The IV text is 16 lowercase hex characters whose bytes serve as the 16-byte AES IV.
bool isIvText(const QByteArray& text) {
    static const QRegularExpression lowercaseHex(QStringLiteral("^[0-9a-f]{16}$"));
    return lowercaseHex.match(QString::fromLatin1(text)).hasMatch();
}

TEST_F(RelayTest, AccountQueryTravelsOnlyInsideTheEncryptedPath) {
    // Plus, slash, equals, ampersand and a non-ASCII letter all need percent-encoding in a query.
    const QString token = QStringLiteral("t+k/=&é");

    const HttpResponse response = await(
        m_client->send(request(QStringLiteral("/api/v1/getuserinfo"), {{u"token"_s, token}})));

    ASSERT_EQ(m_server.requests().size(), 1);
    const ReceivedRequest sent = m_server.requests().first();
    EXPECT_TRUE(sent.path.startsWith(QStringLiteral("/exn2/user/")));
    // Three slashes means the token holds none, so it uses the URL-safe alphabet.
    EXPECT_EQ(sent.path.count(u'/'), 3);  // one opaque segment after "/exn2/user"
    // target is the raw request-line target, so this confirms no query string was sent in the
    // clear.
    EXPECT_FALSE(sent.target.contains('?'));
    EXPECT_TRUE(isIvText(sent.header("X-Trace-Id"))) << sent.header("X-Trace-Id").constData();
    // The inner path holds the query exactly as the address would have carried it.
    EXPECT_EQ(response.json.at("inner"), "/getuserinfo?token=t%2Bk%2F%3D%26%C3%A9");
    // The query is folded into the token, and the IV used is kept in extra under "_mwIv" for
    // decrypting the answer.
    EXPECT_TRUE(response.request.query.isEmpty());
    EXPECT_EQ(response.request.extra.value(u"_mwIv"_s).toString().toLatin1(),
              sent.header("X-Trace-Id"));
}

TEST_F(RelayTest, InnerPathDropsOnlyTheApiPrefix) {
    struct Case {
        QString pathAndQuery;
        Query query;
        std::string inner;
    };
    // "/api/v1" is removed only as a leading prefix: "/api/v1" and "/api/v1/" both become "/",
    // other paths pass whole, and separate query parameters follow an existing query after "&".
    const QList<Case> cases{
        {u"/api/v1"_s, {}, "/"},
        {u"/api/v1/"_s, {}, "/"},
        {u"/user/checkin"_s, {}, "/user/checkin"},
        {u"/api/v1/shop?id=3"_s, {{u"token"_s, u"abc"_s}}, "/shop?id=3&token=abc"},
        {u"/api/v1/tickets?page=2"_s, {}, "/tickets?page=2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pathAndQuery.toStdString());
        const HttpResponse response = await(m_client->send(request(c.pathAndQuery, c.query)));
        EXPECT_EQ(response.json.at("inner"), c.inner);
    }
}

TEST_F(RelayTest, MethodBodyAndHeadersStayAsTheyWere) {
    HttpRequest post = request(QStringLiteral("/api/v1/login"));
    post.method = "POST";
    post.bodyKind = BodyKind::Json;
    post.bodyJson = Json{{"email", "a@b.c"}, {"passwd", "pw"}};
    setHeader(post.headers, "X-Client", "veyra");

    await(m_client->send(post));

    ASSERT_EQ(m_server.requests().size(), 1);
    const ReceivedRequest sent = m_server.requests().first();
    EXPECT_EQ(sent.method, "POST");
    // Compared as parsed JSON so key order and whitespace do not matter.
    EXPECT_EQ(Json::parse(sent.body.toStdString()), post.bodyJson);
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(sent.header("X-Client"), "veyra");
    EXPECT_EQ(m_relay.innerPath(sent), QStringLiteral("/login"));
}

TEST_F(RelayTest, EveryRequestDrawsItsOwnIv) {
    // Started together: each answer must still decode under its own request's IV.
    auto first = m_client->send(request(QStringLiteral("/api/v1/a")));
    auto second = m_client->send(request(QStringLiteral("/api/v1/b")));
    const HttpResponse a = await(std::move(first));
    const HttpResponse b = await(std::move(second));

    EXPECT_EQ(a.json.at("inner"), "/a");
    EXPECT_EQ(b.json.at("inner"), "/b");
    ASSERT_EQ(m_server.requests().size(), 2);
    // Distinct IVs show the IV is drawn per request, not per client.
    EXPECT_NE(traceIv(0), traceIv(1));
}

TEST(RelayKeySetting, DefaultKeyComesFromTheBuildSettings) {
    // The settings are restored before the request is rewritten, yet the key set here is still
    // expected, so the interceptor takes the key when it is constructed.
    const BuildSettings saved = BuildSettings::current();
    BuildSettings settings = saved;
    settings.relayKey = QStringLiteral("0123456789abcdef");
    BuildSettings::setCurrent(settings);
    MiddlewareInterceptor interceptor(relayConfig({QStringLiteral("relay.test")}));
    BuildSettings::setCurrent(saved);

    HttpRequest request;
    request.url = QUrl(QStringLiteral("https://relay.test/api/v1/x"));
    // onRequest rewrites the request in place; no network is involved.
    await(interceptor.onRequest(request));

    RelayDouble relay("0123456789abcdef");
    ReceivedRequest received;
    received.path = request.url.path();
    // The rewritten headers carry X-Trace-Id, which innerPath needs as the IV.
    received.headers = request.headers;
    EXPECT_EQ(relay.innerPath(received), QStringLiteral("/x"));
}

// Relay hosts with names of their own, reached through a plain-HTTP loopback proxy, so that
// the request line shows the address the client chose.
class RelayHostMatching : public ::testing::Test {
protected:
    RelayHostMatching() {
        // The proxy answers everything with plain JSON; only what it received matters.
        m_proxy.setFallback(
            [](const ReceivedRequest&) { return ScriptedResponse::json(200, R"({"ret":1})"); });
    }

    ReceivedRequest sendThroughProxy(const QString& address) {
        HttpClientOptions options;
        options.proxy = ProxyChoice::explicitProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), m_proxy.port()));
        // The remote configuration may spell a host in any case.
        auto client =
            relayClient({u"relay.test"_s, u"ports.test:9000"_s, u"Mixed.TEST"_s}, options);
        HttpRequest request;
        request.url = QUrl(address);
        request.query = {{u"token"_s, u"abc"_s}};
        // Index of the next request the proxy will record, so repeated calls in one test each read
        // their own request.
        const int before = static_cast<int>(m_proxy.requests().size());
        await(client->send(request));
        return m_proxy.requests().value(before);
    }

    LoopbackHttpsServer m_proxy{LoopbackHttpsServer::Tls::Off};
    RelayDouble m_relay{kRelayKey};
};

TEST_F(RelayHostMatching, OnlyWholeHostsAreRewrittenWhateverTheirCase) {
    struct Case {
        QString address;
        QByteArray relayedPrefix;  // empty: must leave untouched
    };
    // A match needs the whole host, not a subdomain, prefix or suffix, and, when the configured
    // entry names a port, that port; an entry without a port accepts any port, as relay.test:8080
    // shows. The rewritten target's host comes out lowercase.
    const QList<Case> cases{
        {u"http://relay.test/api/v1/x"_s, "http://relay.test/exn2/user/"},
        {u"http://relay.test:8080/api/v1/x"_s, "http://relay.test:8080/exn2/user/"},
        {u"http://ports.test:9000/api/v1/x"_s, "http://ports.test:9000/exn2/user/"},
        {u"http://api.relay.test/api/v1/x"_s, {}},
        {u"http://myrelay.test/api/v1/x"_s, {}},
        {u"http://relay.test.example/api/v1/x"_s, {}},
        {u"http://ports.test:9001/api/v1/x"_s, {}},
        {u"http://ports.test/api/v1/x"_s, {}},
        {u"http://mixed.test/api/v1/x"_s, "http://mixed.test/exn2/user/"},
        {u"http://MIXED.Test/api/v1/x"_s, "http://mixed.test/exn2/user/"},
        {u"http://RELAY.TEST/api/v1/x"_s, "http://relay.test/exn2/user/"},
        {u"http://api.mixed.test/api/v1/x"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        const ReceivedRequest sent = sendThroughProxy(c.address);
        if (c.relayedPrefix.isEmpty()) {
            // Untouched requests keep the query in the clear and carry no trace IV.
            EXPECT_EQ(sent.target, c.address.toLatin1() + "?token=abc");
            EXPECT_TRUE(sent.header("X-Trace-Id").isEmpty());
        } else {
            EXPECT_TRUE(sent.target.startsWith(c.relayedPrefix)) << sent.target.constData();
            EXPECT_EQ(m_relay.innerPath(sent), QStringLiteral("/x?token=abc"));
        }
    }
}

}  // namespace
}  // namespace veyra
