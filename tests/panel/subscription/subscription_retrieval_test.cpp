/*
 * Tests SubscriptionRetrieval::retrieve, which asks each configured domain in turn for the token's
 * subscription, decrypts the answer when it is marked, and returns a SubscriptionOutcome holding
 * either fresh text or an error plus the last good text. The fixture runs loopback HTTPS servers
 * for two subscription domains and a connectivity check, and points the build settings at that
 * check and a default salt. It also gives the retrieval an ordinary HttpClient tagged with an
 * X-Client header. The tests fix the sequence: a first round with the retrieval's own client, the
 * check after that round fails, then a second round through the ordinary client whenever the check
 * gets any HTTP answer.
 */
#include "panel/subscription/subscription_retrieval.h"
#include "core/build_settings.h"
#include "panel/subscription/subscription_cipher.h"
#include "panel/subscription/subscription_error.h"
#include "support/coro_test.h"
#include "support/loopback_https_server.h"
#include "support/silent_tcp_server.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace veyra {
namespace {

using ::testing::HasSubstr;

const QString kToken = QStringLiteral("tok-1");
const QString kPath = QStringLiteral("/sumapi/tok-1/bluebird");
const QString kDefaultSalt = QStringLiteral("DefaultSalt0123456789abcdefghijklmnopqrs");
const QString kDocument =
    QStringLiteral("proxies:\n  - {name: 香港, type: ss, server: a, port: 1}\n");

ScriptedResponse encryptedAnswer(const QString& document, const QString& email, const QString& salt,
                                 const QByteArray& marker = "aes-128-cbc") {
    // Adds the header the retrieval looks for. The marker defaults to the exact lower-case value,
    // and tests pass other spellings to see how strictly it is matched.
    ScriptedResponse answer =
        ScriptedResponse::text(200, subscription_cipher::encrypt(document, email, salt));
    answer.headers.append(qMakePair(QByteArray("X-Nimbo-Encrypt"), marker));
    return answer;
}

QString domainOf(const LoopbackHttpsServer& server) {
    return QStringLiteral("127.0.0.1:") + QString::number(server.port());
}

QString refusingDomain() {
    return QStringLiteral("127.0.0.1:") + QString::number(unusedLoopbackPort());
}

// Subscription servers and a connectivity check on loopback HTTPS, whose CA the ordinary client
// trusts as startup would give it the build settings' extra CA.
class SubscriptionRetrievalTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The build settings are process-wide, so the original is saved here and restored in
        // TearDown for the next test.
        m_saved = BuildSettings::current();
        BuildSettings settings = m_saved;
        settings.defaultSubscriptionSalt = kDefaultSalt;
        settings.connectivityCheckUrl = m_check.url(QStringLiteral("/generate_204")).toString();
        BuildSettings::setCurrent(settings);
        // By default the check answers 204; tests that need it unreachable or answering
        // differently replace the check URL.
        m_check.route("GET", QStringLiteral("/generate_204"), ScriptedResponse::text(204, {}));

        HttpClientOptions ordinary =
            SubscriptionFetcher::ordinaryClientOptions({TestCa::shared().caCertificate()});
        ordinary.proxy = ProxyChoice::none();  // whatever this machine's settings are
        // This header marks requests sent through the ordinary client, which is how tests tell the
        // second round from the first.
        ordinary.defaultHeaders.append(qMakePair(QByteArray("X-Client"), QByteArray("ordinary")));
        m_ordinaryClient = std::make_unique<HttpClient>(ordinary);
        m_retrieval = std::make_unique<SubscriptionRetrieval>(*m_ordinaryClient);
    }
    void TearDown() override { BuildSettings::setCurrent(m_saved); }

    void setCheckUrl(const QUrl& url) {
        BuildSettings settings = BuildSettings::current();
        settings.connectivityCheckUrl = url.toString();
        BuildSettings::setCurrent(settings);
    }

    // An empty salt means the account configures none, which leaves the build settings' default
    // salt in force.
    SubscriptionOutcome retrieve(QStringList domains, std::optional<QString> lastGood = {},
                                 const QString& email = QStringLiteral("user@example.com"),
                                 const QString& salt = QString()) {
        // await runs the coroutine to completion, so each test reads a finished outcome.
        return await(
            m_retrieval->retrieve({kToken, email, salt, std::move(domains)}, std::move(lastGood)));
    }

    BuildSettings m_saved;
    LoopbackHttpsServer m_check;
    LoopbackHttpsServer m_first;
    LoopbackHttpsServer m_second;
    std::unique_ptr<HttpClient> m_ordinaryClient;
    std::unique_ptr<SubscriptionRetrieval> m_retrieval;
};

TEST_F(SubscriptionRetrievalTest, UsesTheNextDomainWhenOneRefusesWithoutCheckingTheTunnel) {
    m_first.route("GET", kPath,
                  encryptedAnswer(kDocument, QStringLiteral("user@example.com"), kDefaultSalt));

    // The refused first domain is passed over without any request to the check server, and the
    // email's case does not affect decryption.
    const SubscriptionOutcome outcome =
        retrieve({refusingDomain(), domainOf(m_first)}, QStringLiteral("old"),
                 QStringLiteral("User@Example.COM"));

    EXPECT_TRUE(outcome.isFresh());
    EXPECT_EQ(outcome.text, kDocument);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(m_check.requests().size(), 0);
    ASSERT_EQ(m_first.requests().size(), 1);
    const ReceivedRequest request = m_first.requests().first();
    // The first-round request carries the retrieval's own User-Agent and gzip acceptance, not the
    // ordinary client's header.
    EXPECT_EQ(request.header("User-Agent"), "vexl/1.0.0");
    EXPECT_THAT(request.header("Accept-Encoding").toStdString(), HasSubstr("gzip"));
    EXPECT_TRUE(request.header("X-Client").isEmpty());  // not the ordinary client
}

TEST_F(SubscriptionRetrievalTest, TriesEachAddressOnceMoreWhenTheCheckAnswersAnything) {
    // Both a 204 and a 500 from the check count as reachable, so each domain is asked twice: first
    // without X-Client, then with it. The error names the last status seen, 502 from the second
    // domain. Servers are recreated on each pass, so request counts start at zero.
    for (const int checkStatus : {204, 500}) {
        SCOPED_TRACE(checkStatus);
        LoopbackHttpsServer check;
        check.route("GET", QStringLiteral("/generate_204"),
                    ScriptedResponse::text(checkStatus, {}));
        setCheckUrl(check.url(QStringLiteral("/generate_204")));
        LoopbackHttpsServer first;
        LoopbackHttpsServer second;
        first.route("GET", kPath, ScriptedResponse::text(503, "busy"));
        second.route("GET", kPath, ScriptedResponse::text(502, "down"));

        const SubscriptionOutcome outcome = retrieve({domainOf(first), domainOf(second)});

        EXPECT_EQ(outcome.error, QStringLiteral("所有订阅域名均不可达（HTTP status 502）"));
        EXPECT_FALSE(outcome.text);
        EXPECT_EQ(check.requests().size(), 1);
        for (const LoopbackHttpsServer* server : {&first, &second}) {
            ASSERT_EQ(server->requests().size(), 2);
            EXPECT_TRUE(server->requests()[0].header("X-Client").isEmpty());
            EXPECT_EQ(server->requests()[1].header("X-Client"), "ordinary");
        }
    }
}

TEST_F(SubscriptionRetrievalTest, TheSecondRoundCanSucceed) {
    int attempts = 0;
    // The handler answers 503 on the first call only, so the document must come from the second
    // round, after exactly one check request.
    m_first.route("GET", kPath, [&](const ReceivedRequest&) {
        if (++attempts > 1) {
            return encryptedAnswer(kDocument, QStringLiteral("user@example.com"), kDefaultSalt);
        }
        return ScriptedResponse::text(503, "busy");
    });

    const SubscriptionOutcome outcome = retrieve({domainOf(m_first)});

    EXPECT_EQ(outcome.text, kDocument);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(m_check.requests().size(), 1);
}

TEST_F(SubscriptionRetrievalTest, ReportsTheLocalNetworkWhenTheCheckFailsToo) {
    // An unused port makes the check fail. The error then blames the local network and keeps the
    // last status, 503. The fallback comes back as stale text, and no second round is made.
    setCheckUrl(
        QUrl(QStringLiteral("https://127.0.0.1:%1/generate_204").arg(unusedLoopbackPort())));
    m_first.route("GET", kPath, ScriptedResponse::text(503, "busy"));

    const SubscriptionOutcome outcome =
        retrieve({refusingDomain(), domainOf(m_first)}, QStringLiteral("last good"));

    EXPECT_EQ(
        outcome.error,
        QStringLiteral("订阅更新失败：本地网络不可用，且当前节点无法访问外网（HTTP status 503）"));
    EXPECT_EQ(outcome.text, QStringLiteral("last good"));
    EXPECT_FALSE(outcome.isFresh());
    EXPECT_EQ(m_first.requests().size(), 1);
}

TEST_F(SubscriptionRetrievalTest, RefusesAPlainAnswerUnlessNoSaltIsConfiguredAnywhere) {
    m_first.route("GET", kPath, ScriptedResponse::text(200, "proxies: []\n"));
    const QString plainText =
        QStringLiteral("订阅服务器返回明文（未加密），请确认服务端已配置加密盐并重启");

    // A 200 answer without the marker is refused while any salt is in force. textOrThrow returns
    // the fallback when there is one.
    const SubscriptionOutcome withFallback =
        retrieve({domainOf(m_first)}, QStringLiteral("last good"));
    EXPECT_EQ(withFallback.error, plainText);
    EXPECT_EQ(withFallback.textOrThrow(), QStringLiteral("last good"));

    // An empty last-good text acts as no fallback: textOrThrow throws the same plain-text message.
    const SubscriptionOutcome withoutFallback = retrieve({domainOf(m_first)}, QString());
    EXPECT_EQ(withoutFallback.error, plainText);
    try {
        withoutFallback.textOrThrow();
        ADD_FAILURE() << "no failure";
    } catch (const SubscriptionError& error) {
        EXPECT_EQ(error.message(), plainText);
    }

    BuildSettings settings = BuildSettings::current();
    // With no default salt and no account salt, the unmarked plain answer is accepted as it is.
    settings.defaultSubscriptionSalt.clear();
    BuildSettings::setCurrent(settings);
    EXPECT_EQ(retrieve({domainOf(m_first)}).text, QStringLiteral("proxies: []\n"));
}

TEST_F(SubscriptionRetrievalTest, DecryptsWithTheSaltInForceWhenMarked) {
    const QString email = QStringLiteral("user@example.com");
    const QString configured = QStringLiteral("ConfiguredSalt");
    struct Case {
        const char* label;
        QString encryptedWith;
        QString configuredSalt;
        QByteArray marker;
        std::optional<QString> text;
    };
    // The marker is trimmed but matched case-sensitively, so "AES-128-CBC" is not taken as a
    // marker. An account salt overrides the default, so a body encrypted with the default fails
    // under it. A wrong key may still decrypt to some text, so failing cases accept either text
    // that differs from the document or an error.
    const Case cases[] = {
        {"default salt", kDefaultSalt, QString(), "aes-128-cbc", kDocument},
        {"configured salt", configured, configured, " aes-128-cbc ", kDocument},
        {"other marker", kDefaultSalt, QString(), "AES-128-CBC", std::nullopt},
        {"wrong salt", kDefaultSalt, configured, "aes-128-cbc", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        m_first.route("GET", kPath, encryptedAnswer(kDocument, email, c.encryptedWith, c.marker));
        const SubscriptionOutcome outcome =
            retrieve({domainOf(m_first)}, std::nullopt, email, c.configuredSalt);
        if (c.text) {
            EXPECT_EQ(outcome.text, c.text);
        } else if (outcome.text) {
            EXPECT_NE(outcome.text, kDocument);
        } else {
            EXPECT_TRUE(outcome.error);
        }
    }
}

TEST_F(SubscriptionRetrievalTest, FailsWithoutDomainsBeforeAnyRequest) {
    // With no domains the outcome fails before any request, keeping the fallback text and leaving
    // the check server untouched.
    const SubscriptionOutcome outcome = retrieve({}, QStringLiteral("last good"));
    EXPECT_EQ(outcome.error,
              QStringLiteral("订阅服务器域名未配置，请检查远程配置 subscribe_domains"));
    EXPECT_EQ(outcome.text, QStringLiteral("last good"));
    EXPECT_EQ(m_check.requests().size(), 0);
}

TEST(SubscriptionAddressesTest, OnePerDomainWithTheTokenAsOneSegment) {
    // Addresses follow the domain order, use https and keep an explicit port.
    EXPECT_EQ(SubscriptionRetrieval::subscriptionAddresses(
                  {QStringLiteral("sub.example"), QStringLiteral("127.0.0.1:8443")}, kToken),
              (QList<QUrl>{QUrl(QStringLiteral("https://sub.example/sumapi/tok-1/bluebird")),
                           QUrl(QStringLiteral("https://127.0.0.1:8443/sumapi/tok-1/bluebird"))}));
    // The token is percent-encoded as one path segment, so its / and ? become %2F and %3F instead
    // of splitting the path or starting a query.
    EXPECT_EQ(
        SubscriptionRetrieval::subscriptionAddresses({QStringLiteral("s")}, QStringLiteral("a/b?c"))
            .first()
            .toString(QUrl::FullyEncoded),
        QStringLiteral("https://s/sumapi/a%2Fb%3Fc/bluebird"));
}

}  // namespace
}  // namespace veyra
