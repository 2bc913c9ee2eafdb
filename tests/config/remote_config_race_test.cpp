// The fetch against real loopback HTTPS servers: the staggered race of the two candidates, its
// per-attempt time limit and its shared result. These cases take real seconds (one waits out
// the 8 s limit), so they are few and their time bounds generous.
#include "config/remote_config.h"
#include "config_fixture.h"
#include "core/error.h"
#include "support/coro_test.h"
#include "support/loopback_https_server.h"
#include "support/test_ca.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace veyra {
namespace {

using namespace std::chrono_literals;
using test::ConfigFixture;

const QString kAllFailed = QStringLiteral("远程配置所有地址均不可用");
const QString kPath = QStringLiteral("/config.bin");

Json payloadWithVersion(const char* version) {
    Json payload = Json::object();
    payload["api_domains"] = Json::array({"api.race.test"});
    payload["app_update"] = Json::object({{"latest_version", version}});
    return payload;
}

ScriptedResponse bodyResponse(const QByteArray& body, std::chrono::milliseconds delay = 0ms) {
    ScriptedResponse response;
    response.status = 200;
    response.headers = {{"Content-Type", "application/octet-stream"}};
    response.body = body;
    response.delay = delay;
    return response;
}

ScriptedResponse statusResponse(int status) {
    return ScriptedResponse::text(status, "no");
}

// An address on 127.0.0.1 where nothing listens.
QString closedPortUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("https://127.0.0.1:%1/config.bin").arg(port);
}

class RemoteConfigRace : public testing::Test {
protected:
    // The fetch trusts the test CA as startup hands it the build settings' extra CA.
    RemoteConfig::Options optionsFor(const QString& first, const QString& second) const {
        RemoteConfig::Options options = ConfigFixture::options({first, second});
        options.extraCaCertificates = {TestCa::shared().caCertificate()};
        return options;
    }

    QString urlOf(const LoopbackHttpsServer& server) const { return server.url(kPath).toString(); }

    LoopbackHttpsServer m_first;
    LoopbackHttpsServer m_second;
};

TEST_F(RemoteConfigRace, NotFoundThenSuccessAppliesTheSecondDocument) {
    m_first.route("GET", kPath, statusResponse(404));
    m_second.route("GET", kPath,
                   bodyResponse(ConfigFixture::sealedDocument(payloadWithVersion("2.0.0"))));
    QElapsedTimer clock;
    qint64 secondAskedAt = -1;
    QObject::connect(&m_second, &LoopbackHttpsServer::requestReceived, &m_second,
                     [&] { secondAskedAt = clock.elapsed(); });

    RemoteConfig config(optionsFor(urlOf(m_first), urlOf(m_second)));
    clock.start();
    await(config.load());

    EXPECT_EQ(config.newestVersion(), QStringLiteral("2.0.0"));
    EXPECT_EQ(config.apiDomains().value(1), QStringLiteral("api.race.test"));
    EXPECT_GE(secondAskedAt, 400);  // the second candidate waits for its turn
    ASSERT_EQ(m_first.requests().size(), 1);
    ASSERT_EQ(m_second.requests().size(), 1);
    for (const auto& request : {m_first.requests()[0], m_second.requests()[0]}) {
        EXPECT_EQ(request.method, QByteArray("GET"));
        EXPECT_EQ(request.header("User-Agent"), QByteArray("vexl/1.0.0"));
    }
}

TEST_F(RemoteConfigRace, HangingFirstAndFailingSecondEndWithTheFirstsTimeLimit) {
    ScriptedResponse hang;
    hang.hang = true;
    m_first.route("GET", kPath, hang);
    m_second.route("GET", kPath, statusResponse(500));

    RemoteConfig config(optionsFor(urlOf(m_first), urlOf(m_second)));
    QElapsedTimer clock;
    clock.start();
    const auto error = expectThrows<AppError>(config.loadFromRemote());
    const qint64 elapsed = clock.elapsed();

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), kAllFailed);
    EXPECT_GE(elapsed, 7500);
    EXPECT_LT(elapsed, 20000);
    EXPECT_EQ(config.newestVersion(), std::nullopt);
    EXPECT_EQ(config.apiDomains().size(), 1);
}

TEST_F(RemoteConfigRace, BothFailingQuicklyEndsAfterTheSecondFailure) {
    m_first.route("GET", kPath, statusResponse(500));
    m_second.route("GET", kPath, statusResponse(404));

    RemoteConfig config(optionsFor(urlOf(m_first), urlOf(m_second)));
    QElapsedTimer clock;
    clock.start();
    const auto error = expectThrows<AppError>(config.loadFromRemote());
    const qint64 elapsed = clock.elapsed();

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), kAllFailed);
    EXPECT_GE(elapsed, 400);
    EXPECT_LT(elapsed, 6000);  // far from any time limit
    // load() hides the same failure and keeps the defaults.
    RemoteConfig quiet(optionsFor(urlOf(m_first), urlOf(m_second)));
    await(quiet.load());
    EXPECT_EQ(quiet.middlewareHosts(), QStringList{QString::fromLatin1(test::kRelayDefault)});
}

TEST_F(RemoteConfigRace, SlowWinnerIsAppliedAndTheLateLoserDropped) {
    m_first.route("GET", kPath,
                  bodyResponse(ConfigFixture::sealedDocument(payloadWithVersion("1.1.1")), 1500ms));
    m_second.route(
        "GET", kPath,
        bodyResponse(ConfigFixture::sealedDocument(payloadWithVersion("2.2.2")), 3500ms));

    RemoteConfig config(optionsFor(urlOf(m_first), urlOf(m_second)));
    QElapsedTimer clock;
    clock.start();
    await(config.load());
    EXPECT_EQ(config.newestVersion(), QStringLiteral("1.1.1"));
    EXPECT_LT(clock.elapsed(), 3800);  // did not wait for the loser (due about 4 s in)

    // The loser was asked (nothing is cancelled) and its later answer changes nothing.
    EXPECT_EQ(m_second.requests().size(), 1);
    QTest::qWait(3000);
    EXPECT_EQ(config.newestVersion(), QStringLiteral("1.1.1"));
}

TEST_F(RemoteConfigRace, ConfigDestroyedWhileTheAnswerIsOnItsWay) {
    m_first.route("GET", kPath,
                  bodyResponse(ConfigFixture::sealedDocument(payloadWithVersion("3.0.0")), 800ms));
    m_second.route("GET", kPath, statusResponse(500));

    auto config = std::make_unique<RemoteConfig>(optionsFor(urlOf(m_first), urlOf(m_second)));
    QCoro::Task<> loading = config->loadFromRemote();
    QTest::qWait(200);
    config.reset();
    // The answer arrives for an object that is gone: the load ends quietly, nothing touched.
    EXPECT_NO_THROW(await(std::move(loading)));
    EXPECT_EQ(m_first.requests().size(), 1);
}

TEST_F(RemoteConfigRace, BothUnreachableFailsAfterTheSecondAttempt) {
    RemoteConfig config(optionsFor(closedPortUrl(), closedPortUrl()));
    QElapsedTimer clock;
    clock.start();
    const auto error = expectThrows<AppError>(config.loadFromRemote());
    const qint64 elapsed = clock.elapsed();

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->message(), kAllFailed);
    EXPECT_GE(elapsed, 400);
    EXPECT_LT(elapsed, 12000);  // at most about 8.5 s even if refusals were slow
    EXPECT_EQ(config.apiDomains(), QStringList{QString::fromLatin1(test::kPanelDefault)});
}

}  // namespace
}  // namespace veyra
