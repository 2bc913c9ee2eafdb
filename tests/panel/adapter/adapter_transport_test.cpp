/*
 * Tests how VexlAdapter wires its HTTP clients and how panel answers reach the caller, using the
 * fixture's demo backend. The cases cover base URL trimming, which interceptors each client gets
 * on the relay and direct routes, how assertRet judges the envelope's ret, and what scripted
 * faults turn into. A fault is installed with setFault on one endpoint path before the call it
 * should affect. await and expectThrows resolve the adapter's asynchronous results inside the
 * test. m_authStore is shared by every adapter made in one test, which the token cases rely on.
 */
#include "adapter_fixture.h"

#include "auth/auth_store.h"
#include "config/remote_config.h"
#include "panel/adapters/panel_errors.h"
#include "panel/adapters/vexl_error_interceptor.h"
#include "panel/models/panel_format_error.h"
#include "services/middleware_interceptor.h"
#include "support/coro_test.h"

namespace veyra {
namespace {

using TransportTest = AdapterTest;

// Only one trailing slash is dropped, so "//" keeps one and url() then yields a double slash
// before the path; the third case pins that instead of collapsing repeats.
TEST_F(TransportTest, BaseAddressLosesExactlyOneTrailingSlash) {
    const struct {
        QString given;
        QString kept;
    } cases[] = {
        {QStringLiteral("https://panel.test"), QStringLiteral("https://panel.test")},
        {QStringLiteral("https://panel.test/"), QStringLiteral("https://panel.test")},
        {QStringLiteral("https://panel.test//"), QStringLiteral("https://panel.test/")},
    };
    for (const auto& c : cases) {
        const VexlAdapter adapter(m_authStore, c.given, remoteConfig(Route::Direct));
        EXPECT_EQ(adapter.baseUrl(), c.kept) << c.given.toStdString();
        EXPECT_EQ(adapter.url(QStringLiteral("/api/v1/login")), c.kept + u"/api/v1/login");
    }
}

// On the relay route the panel client runs a MiddlewareInterceptor ahead of the
// VexlErrorInterceptor; on the direct route it has only the error interceptor, and that choice is
// made once when the adapter is built.
TEST_F(TransportTest, RelayStepExistsOnlyWhenHostsAreKnownAtConstruction) {
    const auto relayed = makeAdapter(Route::Relay);
    ASSERT_EQ(relayed->panelClient().interceptors().size(), 2u);
    EXPECT_TRUE(
        dynamic_cast<MiddlewareInterceptor*>(relayed->panelClient().interceptors().front().get()));
    EXPECT_TRUE(
        dynamic_cast<VexlErrorInterceptor*>(relayed->panelClient().interceptors().back().get()));

    const auto config = remoteConfig(Route::Direct);
    // The direct adapter holds the same config object that applyBody fills in below.
    const VexlAdapter direct(m_authStore, baseUrl(Route::Direct), config);
    // The real configuration arriving later must not add the relay step.
    HttpRequest fetch;
    // The relayed subscription client fetches the first config candidate as raw bytes, and those
    // bytes become the real configuration.
    fetch.url = QUrl(m_backend->addresses().configCandidates().constFirst());
    fetch.responseType = ResponseType::Bytes;
    config->applyBody(await(relayed->subscriptionClient().send(fetch)).bodyBytes);
    // Without hosts in the config, an unchanged interceptor count below would prove nothing.
    ASSERT_FALSE(config->middlewareHosts().isEmpty());
    ASSERT_EQ(direct.panelClient().interceptors().size(), 1u);
    EXPECT_TRUE(
        dynamic_cast<VexlErrorInterceptor*>(direct.panelClient().interceptors().front().get()));

    // The subscription client has no interceptors even when relayed, and each client carries its
    // own default headers.
    EXPECT_TRUE(relayed->subscriptionClient().interceptors().empty());
    EXPECT_EQ(headerValue(relayed->panelClient().options().defaultHeaders, "User-Agent"),
              "vexl/1.0.0");
    EXPECT_EQ(
        headerValue(relayed->subscriptionClient().options().defaultHeaders, "Accept-Encoding"),
        "gzip, deflate");
}

// assertRet accepts only an integer ret of 1. A missing ret counts as 0 in the generic message,
// msg replaces that message, and a non-object body or a text ret is a format error rather than a
// request error.
TEST(AssertRetTest, PassesOnlyRetOne) {
    const struct {
        Json body;
        std::optional<QString> failure;
    } cases[] = {
        {Json{{"ret", 1}}, std::nullopt},
        {Json{{"ret", 1}, {"data", {{"a", 1}}}}, std::nullopt},
        {Json::object(), QStringLiteral("请求失败（ret=0）")},
        {Json{{"ret", 0}, {"msg", "余额不足"}}, QStringLiteral("余额不足")},
        {Json{{"ret", 403}}, QStringLiteral("请求失败（ret=403）")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        if (!c.failure) {
            EXPECT_NO_THROW(VexlAdapter::assertRet(c.body));
            continue;
        }
        try {
            VexlAdapter::assertRet(c.body);
            // Reached only when assertRet returned for a case that should fail.
            ADD_FAILURE() << "no failure";
        } catch (const PanelRequestError& error) {
            EXPECT_EQ(error.message(), *c.failure);
        }
    }
    EXPECT_THROW(VexlAdapter::assertRet(Json::array()), PanelFormatError);
    EXPECT_THROW(VexlAdapter::assertRet(Json{{"ret", "1"}}), PanelFormatError);
}

// Scripted envelopes through the whole chain, relayed and direct.
class EnvelopeTest : public AdapterTest,
                     public ::testing::WithParamInterface<AdapterTest::Route> {};

// ret -1 is turned into a BadResponse HttpError on both routes; its message is msg when given,
// otherwise a default, and its response keeps the scripted body.
TEST_P(EnvelopeTest, NotSignedInBecomesBadResponseCarryingTheAnswer) {
    const auto adapter = makeAdapter(GetParam());
    const struct {
        Json body;
        QString message;
    } cases[] = {
        {Json{{"ret", -1}}, QStringLiteral("请先登录")},
        {Json{{"ret", -1}, {"msg", "x"}}, QStringLiteral("x")},
    };
    for (const auto& c : cases) {
        // Each pass installs a fresh fault for the same path carrying that case's body.
        demo::DemoFault fault;
        fault.replacement = c.body;
        fault.times = 1;
        setFault(QStringLiteral("/api/v1/getuserinfo"), fault);
        const auto error = expectThrows<HttpError>(adapter->getUserInfo());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), HttpError::Kind::BadResponse);
        EXPECT_EQ(error->message(), c.message);
        ASSERT_TRUE(error->response());
        EXPECT_EQ(error->response()->json, c.body);
    }
}

// A body without ret is not -1, so the interceptor lets it through and assertRet then reports
// ret=0. A bare ret 1 is enough for checkIn, which returns its fixed success text.
TEST_P(EnvelopeTest, EnvelopeWithoutRetPassesTheInterceptorAndFailsTheCheck) {
    const auto adapter = makeAdapter(GetParam());
    demo::DemoFault fault;
    fault.replacement = Json{{"info", Json::object()}};
    setFault(QStringLiteral("/api/v1/getuserinfo"), fault);
    const auto error = expectThrows<PanelRequestError>(adapter->getUserInfo());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), QStringLiteral("请求失败（ret=0）"));

    fault.replacement = Json{{"ret", 1}};
    setFault(QStringLiteral("/api/v1/doCheckIn"), fault);
    EXPECT_EQ(await(adapter->checkIn()), QStringLiteral("签到成功"));
}

// An HTTP 502 reaches the caller as a BadResponse HttpError on both routes, not as an envelope
// failure.
TEST_P(EnvelopeTest, TransportFailuresPassThrough) {
    const auto adapter = makeAdapter(GetParam());
    demo::DemoFault fault;
    fault.status = 502;
    setFault(QStringLiteral("/api/v1/getuserinfo"), fault);
    const auto error = expectThrows<HttpError>(adapter->getUserInfo());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::BadResponse);
}

// Every EnvelopeTest runs once per route.
INSTANTIATE_TEST_SUITE_P(Routes, EnvelopeTest,
                         ::testing::Values(AdapterTest::Route::Relay, AdapterTest::Route::Direct));

// With encryptedError the relay returns an error the adapter decodes, so the caller sees status
// 500 and a readable msg in the response JSON.
TEST_F(TransportTest, RelayedEncryptedErrorReachesTheCallerDecoded) {
    const auto adapter = makeAdapter(Route::Relay);
    signIn(*adapter);
    demo::DemoFault fault;
    fault.encryptedError = true;
    setFault(QStringLiteral("/api/v1/getuserinfo"), fault);
    const auto error = expectThrows<HttpError>(adapter->getUserInfo());
    ASSERT_TRUE(error);
    ASSERT_TRUE(error->response());
    EXPECT_EQ(error->response()->status, 500);
    EXPECT_EQ(error->response()->json.value("msg", std::string()), "演示故障：服务器内部错误");
}

TEST_F(TransportTest, RelayedCallsCarryTheTokenInsideTheRelayAddress) {
    const auto adapter = makeAdapter(Route::Relay);
    signIn(*adapter);
    const QString stored = await(m_authStore->getToken()).value_or(QString());
    EXPECT_FALSE(stored.isEmpty());
    // token() returns what signIn saved in the auth store.
    EXPECT_EQ(await(adapter->token()), stored);
    // The panel knows the account only through the token, so a good answer proves it arrived.
    EXPECT_EQ(await(adapter->getUserInfo()).email(), m_backend->demoEmail());

    demo::DemoFault fault;
    fault.relayResponseToken = true;
    setFault(QStringLiteral("/api/v1/getuserinfo"), fault);
    // Even with relayResponseToken scripted, the call still resolves to the demo account.
    EXPECT_EQ(await(adapter->getUserInfo()).email(), m_backend->demoEmail());
}

// A new adapter with no sign-in of its own uses the token in the shared store; after an empty
// token is saved, token() is empty and the panel refuses the call.
TEST_F(TransportTest, StoredTokenServesWhenThisRunHasNotSignedIn) {
    {
        // The braces end the first adapter before the later one exists, so only the stored token
        // carries the session.
        const auto first = makeAdapter(Route::Direct);
        signIn(*first);
    }
    const auto later = makeAdapter(Route::Direct);
    EXPECT_EQ(await(later->getUserInfo()).email(), m_backend->demoEmail());
    await(m_authStore->saveToken(QString()));
    const auto signedOut = makeAdapter(Route::Direct);
    EXPECT_EQ(await(signedOut->token()), QString());
    const auto error = expectThrows<HttpError>(signedOut->getUserInfo());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::BadResponse);
}

}  // namespace
}  // namespace veyra
