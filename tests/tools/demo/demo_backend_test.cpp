/*
 * Exercises the demo backend end to end: the configuration document, sign-in through the relay,
 * the encrypted subscription and its nodes, payment pages, persistence across a restart, scripted
 * faults on a relayed path and live account styles. Calls to the relay host go through
 * relayClient, which rewrites them using the remote configuration; panel and subscription URLs are
 * fetched directly with plainClient. Faults set with setFault are keyed by path and stay in the
 * backend until their count is used up or clearFaults removes them.
 */
#include "backend/shop_catalog.h"
#include "config/remote_config.h"
#include "demo_fixture.h"
#include "panel/subscription/clash_proxy_parser.h"
#include "panel/subscription/subscription_cipher.h"
#include "support/coro_test.h"

#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

namespace veyra {
namespace {

using demo::DemoFault;
using namespace Qt::StringLiterals;

TEST_F(DemoBackendTest, BothConfigurationCandidatesCarryADocumentTheClientAccepts) {
    const demo::DemoAddresses& at = m_backend->addresses();
    // Each candidate is fetched and applied to a fresh RemoteConfig, so one candidate's document
    // cannot hide a fault in the other.
    for (const QString& candidate : at.configCandidates()) {
        SCOPED_TRACE(candidate.toStdString());
        RemoteConfig::Options options;
        options.configKeyHex = m_backend->secrets().configKeyHex;
        options.signingPublicKeyPem = QString::fromUtf8(m_backend->secrets().signingPublicKeyPem);
        // These defaults differ from the backend's own domains, so the expectations can tell which
        // values came from the document: the panel list keeps the default first and adds the
        // backend's, while the relay list holds only the backend's.
        options.defaultPanelDomain = QStringLiteral("panel.example.com");
        options.defaultSubscribeDomain = QStringLiteral("sub.example.com");
        options.defaultRelayDomain = QStringLiteral("relay.example.com");
        RemoteConfig config(options);
        HttpRequest request;
        request.url = QUrl(candidate);
        request.responseType = ResponseType::Bytes;
        config.applyBody(await(plainClient()->send(request)).bodyBytes);

        EXPECT_EQ(config.apiDomains(),
                  QStringList({QStringLiteral("panel.example.com"), at.panelDomain()}));
        EXPECT_EQ(config.middlewareHosts(), QStringList{at.relayDomain()});
        // Index 1: the document's subscribe domain is expected second in the list.
        EXPECT_EQ(config.subscribeDomains().value(1), at.subscribeDomain());
        EXPECT_EQ(config.encryptSalt(), m_backend->secrets().subscriptionSalt);
        // VEYRA_VERSION comes from the build, so the demo document must advertise the client's own
        // version as the newest.
        EXPECT_EQ(config.newestVersion(), QStringLiteral(VEYRA_VERSION));
    }
}

TEST_F(DemoBackendTest, TheRelayServesSignInAndTheAccountSealedUnderTheTraceIv) {
    const Json data = signIn();
    ASSERT_TRUE(data.contains("token"));
    EXPECT_EQ(data["email"], toStdString(m_backend->demoEmail()));
    EXPECT_GT(data["class"].get<int>(), 0);  // the demo account has a plan in force

    const HttpResponse info = await(relayClient()->send(
        relayRequest("GET", QStringLiteral("/api/v1/getuserinfo?token=") + token())));
    // The relayed answer carries an X-Response header of "1".
    EXPECT_EQ(headerValue(info.headers, "X-Response"), "1");
    EXPECT_EQ(info.json["ret"], 1);
    EXPECT_EQ(info.json["info"]["user"]["ga_token"], data["ga_token"]);

    // A wrong password does not make send throw. The refusal arrives as an ordinary body with ret
    // 0.
    const HttpResponse refused = await(relayClient()->send(
        relayRequest("POST", QStringLiteral("/api/v1/login"),
                     {{"email", toStdString(m_backend->demoEmail())}, {"passwd", "wrong"}})));
    EXPECT_EQ(refused.json, Json({{"ret", 0}, {"msg", "邮箱或密码错误"}}));
}

TEST_F(DemoBackendTest, ThePanelIsServedOnlyThroughTheRelayOnTheRelayHost) {
    // Unrewritten panel paths on the relay host, and relay paths on the panel host, are refused:
    // a client that matches its relay entry loosely finds out at once.
    HttpRequest plain = relayRequest("GET", QStringLiteral("/api/v1/getconfig"));
    // plainClient has no relay step, so the raw panel path reaches the relay host unrewritten and
    // must get a 404. expectThrows hands back the HttpError, whose response holds that status.
    const auto onRelayHost = expectThrows<HttpError>(plainClient()->send(plain));
    ASSERT_TRUE(onRelayHost && onRelayHost->response());
    EXPECT_EQ(onRelayHost->response()->status, 404);

    // The same path on the panel's own base URL is served directly.
    HttpRequest direct;
    direct.url = QUrl(m_backend->addresses().panelBaseUrl() + QStringLiteral("/api/v1/getconfig"));
    const HttpResponse config = await(plainClient()->send(direct));
    EXPECT_EQ(config.json["config"]["payment"]["alipay"], "EPay");
}

TEST_F(DemoBackendTest, TheSubscriptionDecryptsForTheDemoEmailIntoReachableAndRefusingNodes) {
    const Json data = signIn();
    HttpRequest request;
    request.url =
        QUrl(m_backend->addresses().panelBaseUrl() + QStringLiteral("/sumapi/") +
             toQString(data["ga_token"].get<std::string>()) + QStringLiteral("/bluebird"));
    request.responseType = ResponseType::Text;
    const HttpResponse response = await(plainClient()->send(request));
    // The panel answers the subscription encrypted and names the cipher in this header.
    EXPECT_EQ(headerValue(response.headers, "X-Nimbo-Encrypt"), "aes-128-cbc");

    // The key is derived from the lower-cased e-mail, whatever case the client stored.
    const QString text = subscription_cipher::decrypt(
        response.text, m_backend->demoEmail().toUpper(), m_backend->secrets().subscriptionSalt);
    const ClashParseResult parsed = ClashProxyParser().parse(text);
    EXPECT_FALSE(parsed.message.has_value());
    ASSERT_EQ(parsed.servers.size(), 17);  // 20 entries, 3 of unsupported types
    QSet<QString> types;
    for (const Server& server : parsed.servers) {
        // Reality nodes count as their own type, so vless and vless+reality appear in the expected
        // set separately.
        types.insert(server.type() + (server.isReality() ? QStringLiteral("+reality") : QString()));
    }
    EXPECT_EQ(types, QSet<QString>({QStringLiteral("ss"), QStringLiteral("vmess"),
                                    QStringLiteral("trojan"), QStringLiteral("vless"),
                                    QStringLiteral("vless+reality"), QStringLiteral("anytls")}));

    // Reports whether a TCP connection to the local port succeeds. qWaitFor polls until the socket
    // leaves the lookup and connecting states, or until 10 seconds pass. Its result is ignored
    // because the final socket state is checked instead.
    const auto connects = [](quint16 port) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        (void)QTest::qWaitFor(
            [&] {
                return socket.state() != QAbstractSocket::ConnectingState &&
                       socket.state() != QAbstractSocket::HostLookupState;
            },
            10000);
        return socket.state() == QAbstractSocket::ConnectedState;
    };
    // Only the first port of each list is probed.
    EXPECT_TRUE(connects(m_backend->acceptingNodePorts().constFirst()));
    EXPECT_FALSE(connects(m_backend->refusingNodePorts().constFirst()));
}

TEST_F(DemoBackendTest, PaymentPagesMarkTheOrderPaidAndReturnToARecognisedAddress) {
    signIn();
    const HttpResponse purchase = await(relayClient()->send(
        relayRequest("POST", QStringLiteral("/api/v1/bob/payment/purchase?token=") + token(),
                     {{"shopid", 301}, {"type", "alipay"}, {"price", 45.0}})));
    const QUrl page(toQString(purchase.json["url"].get<std::string>()));
    // The purchase answers with a payment page under /pay/. Posting to its /complete path with
    // Accept set to JSON pays the order and returns the merchant's return URL.
    ASSERT_TRUE(page.path().startsWith(QStringLiteral("/pay/")));

    HttpRequest pay;
    pay.method = "POST";
    pay.url = QUrl(page.toString() + QStringLiteral("/complete"));
    pay.headers = {{"Accept", "application/json"}};
    const QUrl back(
        toQString(await(plainClient()->send(pay)).json["returnUrl"].get<std::string>()));
    EXPECT_EQ(back.path(), QStringLiteral("/payment/return"));
    // The query is lower-cased before the check, so the key and value may arrive in any letter
    // case.
    EXPECT_TRUE(back.query().toLower().contains(QStringLiteral("trade_status=trade_success")));

    const HttpResponse orders = await(
        relayClient()->send(relayRequest("GET", QStringLiteral("/api/v1/order?token=") + token())));
    // The newest order leads the list, so index 0 is the plan just paid for.
    EXPECT_EQ(orders.json["data"][0]["shop"], "高级套餐 · 月付");
    EXPECT_EQ(orders.json["data"][0]["status"], "active");
    // The paid order is listed under the trade number the purchase answered.
    EXPECT_EQ(orders.json["data"][0]["id"], purchase.json["trade_no"]);
}

// What the client's payment sheet meets on the provider's page besides the pay button: a link
// into the payment app, a cancel link that is no success return, the page's watch on the order,
// and the intermediate page it returns to the merchant through.
TEST_F(DemoBackendTest, ThePayPageOffersTheAppACancelLinkAndReturnsThroughAnIntermediatePage) {
    signIn();
    const HttpResponse purchase = await(relayClient()->send(
        relayRequest("POST", QStringLiteral("/api/v1/bob/payment/purchase?token=") + token(),
                     {{"shopid", 301}, {"type", "alipay"}, {"price", 45.0}})));
    const QString page = toQString(purchase.json["url"].get<std::string>());
    const auto get = [&](const QString& address) {
        HttpRequest request;
        request.url = QUrl(address);
        return await(plainClient()->send(std::move(request)));
    };
    // Matches an anchor with the given id whose href attribute follows at once, and turns &amp;
    // back into & so the query reads as a browser would. With no match, the capture is empty and
    // so is the QUrl.
    const auto linkTarget = [](const QString& html, const QString& id) {
        const QRegularExpression link(u"id=\"%1\" href=\"([^\"]+)\""_s.arg(id));
        return QUrl(link.match(html).captured(1).replace(u"&amp;"_s, u"&"_s));
    };

    const QString order = get(page).text;
    EXPECT_EQ(linkTarget(order, u"app"_s).scheme(), u"alipays"_s);
    const QUrl cancel = linkTarget(order, u"cancel"_s);
    EXPECT_EQ(cancel.path(), u"/payment/cancel"_s);
    // A cancel return carries no trade_status, so the client cannot take it for a success.
    EXPECT_FALSE(cancel.query().toLower().contains(u"trade_status"_s));
    EXPECT_TRUE(order.contains(u">返回商户</a>"_s));
    EXPECT_EQ(get(cancel.toString()).status, 200);
    EXPECT_EQ(get(page + u"/status"_s).json["paid"], false);
    // Before payment, the intermediate page must not link to the success return.
    EXPECT_FALSE(get(page + u"/returning"_s).text.contains(u"/payment/return"_s));

    HttpRequest pay;
    pay.method = "POST";
    pay.url = QUrl(page + u"/complete"_s);
    pay.headers = {{"Accept", "application/json"}};
    // The answer is not checked here; the status and returning pages below show the effect.
    await(plainClient()->send(std::move(pay)));

    EXPECT_EQ(get(page + u"/status"_s).json["paid"], true);
    // Once paid, the returning page's back link leads to the success return.
    const QUrl back = linkTarget(get(page + u"/returning"_s).text, u"back"_s);
    EXPECT_EQ(back.path(), u"/payment/return"_s);
    EXPECT_TRUE(back.query().toLower().contains(u"trade_status=trade_success"_s));
}

TEST_F(DemoBackendTest, ARestartKeepsKeysSessionsAndBalance) {
    signIn();
    const HttpResponse bought = await(relayClient()->send(relayRequest(
        "POST", QStringLiteral("/api/v1/bob/payment/wallet?token=") + token(), {{"shopid", 101}})));
    ASSERT_EQ(bought.json["ret"], 1) << bought.json.dump();
    // The overrides are captured before the restart to show that the keys come back from the state
    // directory and are not generated anew.
    const Json overrides = m_backend->developerOverrides();

    // restart replaces the backend on the same state directory. The token from signIn is used
    // again afterwards, so sessions must survive as well.
    restart();

    EXPECT_EQ(m_backend->developerOverrides()["configKeyHex"], overrides["configKeyHex"]);
    EXPECT_EQ(m_backend->developerOverrides()["relayKey"], overrides["relayKey"]);
    const HttpResponse info = await(relayClient()->send(
        relayRequest("GET", QStringLiteral("/api/v1/getuserinfo?token=") + token())));
    EXPECT_EQ(info.json["info"]["user"]["money"], "85.00");  // 100.00 less the 15.00 plan
}

// One scripted fault: the script is passed to DemoFault::fromJson, and the expected status chooses
// how the test checks the outcome.
struct FaultCase {
    const char* name;
    Json script;
    int expectedStatus;  // 0: the call fails without an answer
    Json expectedBody;   // the body the caller sees (decoded by the relay step)
};

// gtest prints the case's name instead of its bytes.
void PrintTo(const FaultCase& fault, std::ostream* out) {
    *out << fault.name;
}

class ScriptedFaultTest : public DemoBackendTest,
                          public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ScriptedFaultTest, TakesEffectOnTheRelayedCallOnlyForItsCount) {
    signIn();
    m_backend->setFault(QStringLiteral("/api/v1/getuserinfo"),
                        DemoFault::fromJson(GetParam().script));
    const std::unique_ptr<HttpClient> client = relayClient();
    const auto call = [&] {
        return client->send(
            relayRequest("GET", QStringLiteral("/api/v1/getuserinfo?token=") + token()));
    };
    // Status 200 means the fault answers normally but with a scripted body. Any other status makes
    // send throw HttpError, and status 0 means no response arrived at all.
    if (GetParam().expectedStatus == 200) {
        EXPECT_EQ(await(call()).json, GetParam().expectedBody);
    } else {
        const auto error = expectThrows<HttpError>(call());
        ASSERT_TRUE(error.has_value());
        if (GetParam().expectedStatus == 0) {
            EXPECT_FALSE(error->response().has_value());
        } else {
            ASSERT_TRUE(error->response().has_value());
            EXPECT_EQ(error->response()->status, GetParam().expectedStatus);
            EXPECT_EQ(error->response()->json, GetParam().expectedBody);
        }
    }
    // A script without times stays in force until cleared, as the Dropped case does, so it must be
    // cleared before the recovery check.
    if (!GetParam().script.contains("times")) {
        m_backend->clearFaults();
    }
    EXPECT_EQ(await(call()).json["ret"], 1);  // "times": 1 used it up
}

// The name lambda uses each case's name as the test's suffix, for example
// Faults/ScriptedFaultTest.TakesEffectOnTheRelayedCallOnlyForItsCount/Status.
INSTANTIATE_TEST_SUITE_P(
    Faults, ScriptedFaultTest,
    ::testing::Values(FaultCase{"Status",
                                {{"status", 503}, {"times", 1}},
                                503,
                                {{"ret", 0}, {"msg", "演示故障：HTTP 503"}}},
                      FaultCase{"EncryptedError",
                                {{"encryptedError", true}, {"times", 1}},
                                500,
                                {{"ret", 0}, {"msg", "演示故障：服务器内部错误"}}},
                      // Until cleared: the client's network layer resends a request whose
                      // connection closed unanswered, so a one-off drop would go unseen.
                      FaultCase{"Dropped", {{"drop", true}}, 0, nullptr},
                      FaultCase{"WrongType",
                                {{"body", "wrongType"}, {"times", 1}},
                                200,
                                {{"ret", 1}, {"msg", "获取成功"}, {"info", "类型错误"}}},
                      FaultCase{"SignedOut",
                                {{"json", {{"ret", -1}}}, {"responseToken", true}, {"times", 1}},
                                200,
                                {{"ret", -1}}}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

TEST_F(DemoBackendTest, APlainSubscriptionCanBeScripted) {
    const Json data = signIn();
    // With plainSubscription, the subscription is sent unencrypted. There is then no encryption
    // header, and the text starts directly with the proxies list.
    m_backend->setFault(QStringLiteral("/sumapi/*"),
                        DemoFault::fromJson({{"plainSubscription", true}}));
    HttpRequest request;
    request.url =
        QUrl(m_backend->addresses().panelBaseUrl() + QStringLiteral("/sumapi/") +
             toQString(data["ga_token"].get<std::string>()) + QStringLiteral("/bluebird"));
    request.responseType = ResponseType::Text;
    const HttpResponse response = await(plainClient()->send(request));
    EXPECT_TRUE(headerValue(response.headers, "X-Nimbo-Encrypt").isEmpty());
    EXPECT_TRUE(response.text.startsWith(QStringLiteral("proxies:")));
}

TEST_F(DemoBackendTest, TheDemoPlanIsOneTheShopSellsAndItsStateCanBePlayedLive) {
    signIn();
    const auto user = [this] {
        const HttpResponse info = await(relayClient()->send(
            relayRequest("GET", QStringLiteral("/api/v1/getuserinfo?token=") + token())));
        return info.json["info"]["user"];
    };
    const Json stored = user();
    ASSERT_TRUE(stored.contains("plan_id"));
    // plan_id must name a plan that the shop catalog sells.
    EXPECT_NE(demo::ShopCatalog::findPlan(stored["plan_id"].get<int64_t>()), nullptr);
    EXPECT_TRUE(stored.contains("class_expire"));

    // setAccountStyle changes the stored account at once, and each user() call fetches it anew, so
    // every style can be checked in turn.
    m_backend->setAccountStyle(demo::AccountStyle::unlimited);
    EXPECT_FALSE(user().contains("class_expire"));
    EXPECT_GT(user()["transfer_enable"].get<int64_t>(), 0);

    m_backend->setAccountStyle(demo::AccountStyle::noPlan);
    const Json noPlan = user();
    EXPECT_EQ(noPlan["transfer_enable"], 0);
    EXPECT_EQ(noPlan["class"], 0);
    EXPECT_FALSE(noPlan.contains("plan_id"));

    m_backend->setAccountStyle(demo::AccountStyle::expired);
    const Json expired = user();
    EXPECT_EQ(expired["class"], 0);
    EXPECT_TRUE(expired.contains("class_expire"));
    // class_expire uses the format yyyy-MM-dd HH:mm:ss in local time. An expired account's date
    // must lie in the past.
    EXPECT_LT(QDateTime::fromString(toQString(expired["class_expire"].get<std::string>()),
                                    QStringLiteral("yyyy-MM-dd HH:mm:ss")),
              QDateTime::currentDateTime());
}

TEST_F(DemoBackendTest, RotatedNodesChangeAtEveryFetch) {
    const Json data = signIn();
    m_backend->setFault(QStringLiteral("/sumapi/*"),
                        DemoFault::fromJson({{"plainSubscription", true}, {"rotateNodes", true}}));
    HttpRequest request;
    request.url =
        QUrl(m_backend->addresses().panelBaseUrl() + QStringLiteral("/sumapi/") +
             toQString(data["ga_token"].get<std::string>()) + QStringLiteral("/bluebird"));
    request.responseType = ResponseType::Text;
    // Fetches the subscription with the same request each time and returns the node names in
    // order.
    const auto names = [&] {
        QStringList list;
        for (const Server& server :
             ClashProxyParser().parse(await(plainClient()->send(request)).text).servers) {
            list.append(server.name());
        }
        return list;
    };
    const QStringList first = names();
    const QStringList second = names();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_NE(first, second);
    // The second fetch is the first moved one place: for example, first A,B,C,D,E,F gives second
    // B,C,D,E,F,…, so second[0..4] equals first[1..5].
    EXPECT_EQ(first.mid(1, 5), second.mid(0, 5)) << "one place further";
    // Rotation also swaps which node is left out, so the two name sets must differ, not just their
    // order.
    EXPECT_NE(QSet<QString>(first.cbegin(), first.cend()),
              QSet<QString>(second.cbegin(), second.cend()))
        << "a different node is missing";
}

}  // namespace
}  // namespace veyra
