/*
 * Drives the adapter's shop, coupon, purchase, top-up, order and backpack calls against the
 * in-process demo backend that AdapterTest starts. Each test signs in first. Any test that checks
 * out also awaits getPlans first, because references such as "101:monthly" only resolve against
 * the plans that call loaded. setFault replaces or breaks one path's answer until clearFaults, so
 * a test can check what a panel answer turns into and which error type a refusal or broken answer
 * raises. CommerceFailureTest keeps one table of path and call, so the envelope and transport
 * checks run over every commerce call in the same way.
 */
#include "adapter_fixture.h"

#include "panel/adapters/panel_errors.h"
#include "panel/models/panel_format_error.h"
#include "support/coro_test.h"

#include <QUrlQuery>

#include <functional>

namespace veyra {
namespace {

// A missing or unparsable date string yields 0 rather than an exception.
TEST(CommerceRulesTest, UnreadableDatesAreZero) {
    EXPECT_EQ(VexlAdapter::parseDatetime(QString()), 0);
    EXPECT_EQ(VexlAdapter::parseDatetime(QStringLiteral("not a date")), 0);
}

using CommerceTest = AdapterTest;

TEST_F(CommerceTest, CheckoutRefusesReferencesItCannotResolve) {
    const auto adapter = makeAdapter();
    // No getPlans call is made here, so plan 12 is unknown and even a well-formed reference is
    // refused with the panel-style message.
    const auto expired = expectThrows<PanelRequestError>(
        adapter->checkout(ShopCatalogue::orderReference(12, SubscriptionPeriod::monthly), 0));
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->message(), QStringLiteral("商品信息已过期，请退出商店页重新进入"));
    // These references are rejected before any lookup: "x" is not a number, and "abc" has no
    // period part, so both end in NumberFormatError rather than PanelRequestError.
    EXPECT_TRUE(expectThrows<NumberFormatError>(adapter->checkout(QStringLiteral("x:monthly"), 0)));
    EXPECT_TRUE(expectThrows<NumberFormatError>(adapter->checkout(QStringLiteral("abc"), 0)));
}

// The transport error kind a call ends in, "AppError" for any other failure, "none" when it
// succeeds.
QString failureOf(QCoro::Task<> task) {
    // Turns the outcome into a string so that a table row can name its expected failure.
    // Exceptions other than these two propagate and fail the test.
    try {
        await(std::move(task));
    } catch (const HttpError& error) {
        // This gives kind names such as "BadResponse" or "ConnectionError", which is what the
        // fault tables below compare against.
        return toString(error.kind());
    } catch (const AppError&) {
        return QStringLiteral("AppError");
    }
    return QStringLiteral("none");
}

// What the demo payment page's "pay" button does: the browser posts the page's form.
void payOnTheDemoPage(VexlAdapter& adapter, const QString& pageAddress) {
    // Posts through the adapter's own subscription client, so the request is made with that
    // client's settings rather than a separately built one.
    HttpRequest pay;
    pay.method = "POST";
    pay.url = QUrl(pageAddress + QStringLiteral("/complete"));
    pay.headers = {{"Accept", "application/json"}};
    const HttpResponse answer = await(adapter.subscriptionClient().send(std::move(pay)));
    const QUrl back(toQString(answer.json.value("returnUrl", std::string())));
    // An ASSERT inside a void helper only returns from the helper. The calling test carries on,
    // but it is already marked failed, with the answer dumped.
    ASSERT_EQ(back.path(), QStringLiteral("/payment/return")) << answer.json.dump();
}

TEST_F(CommerceTest, ShopOfTheDemoPanel) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    const QList<Plan> plans = await(adapter->getPlans());
    ASSERT_EQ(plans.size(), 5);  // the plan with nothing on sale is left out
    const Plan& basic = plans.at(0);
    EXPECT_EQ(basic.id(), 101);
    EXPECT_EQ(basic.name(), QStringLiteral("基础套餐"));
    EXPECT_EQ(basic.sortIndex(), 0);
    // Transfer is in bytes: 100 << 30 is 100 GiB, or 107374182400.
    EXPECT_EQ(basic.transferEnable(), qint64{100} << 30);
    EXPECT_EQ(basic.deviceLimit(), 2);
    // Prices are in hundredths, so 1500 is 15.00. A period that is not on sale reads as nullopt,
    // as the two-year price below shows.
    EXPECT_EQ(basic.monthPrice(), 1500);
    EXPECT_EQ(basic.quarterPrice(), 4200);
    EXPECT_EQ(basic.halfYearPrice(), 8000);
    EXPECT_EQ(basic.yearPrice(), 15000);
    EXPECT_EQ(basic.twoYearPrice(), std::nullopt);
    // features() is JSON text. Element 1 is parsed to check one feature entry with its support
    // flag.
    EXPECT_EQ(Json::parse(basic.features().toStdString()).at(1),
              (Json{{"feature", "支持 2 台设备同时在线"}, {"support", true}}));
    EXPECT_EQ(plans.at(1).twoYearPrice(), 48000);
    EXPECT_EQ(plans.at(1).deviceLimit(), 5);
    EXPECT_EQ(plans.at(2).quarterPrice(), std::nullopt);
    EXPECT_EQ(plans.at(2).sortIndex(), 2);
    // getPlans also fills these maps, keyed by plan id and then by period. Plan 201 two-yearly
    // maps to shop id 205, and plan 301 yearly costs 45000.
    EXPECT_EQ(adapter->planShopIds().value(201).value(SubscriptionPeriod::twoYearly), 205);
    EXPECT_EQ(adapter->planPrices().value(301).value(SubscriptionPeriod::yearly), 45000);

    const QList<PaymentMethod> methods = await(adapter->getPaymentMethods());
    // QList equality depends on order, so the wallet must come first, then the alipay and wechat
    // entries with their channel names.
    const QList<PaymentMethod> expected{PaymentMethod::wallet(),
                                        PaymentMethod::alipay(QStringLiteral("EPay")),
                                        PaymentMethod::wechatPay(QStringLiteral("wxpay"))};
    EXPECT_EQ(methods, expected);
    // With the config's alipay value emptied, both online methods drop out and only the wallet
    // stays.
    setFault(QStringLiteral("/api/v1/getconfig"),
             answering(Json{{"ret", 0}, {"config", {{"payment", {{"alipay", ""}}}}}}));
    EXPECT_EQ(await(adapter->getPaymentMethods()), QList<PaymentMethod>{PaymentMethod::wallet()});
}

TEST_F(CommerceTest, CouponsAsThePanelJudgesThem) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    // The code is sent in lower case and read back unchanged, while the refusal table below uses
    // "VEYRA10" for the unknown plan. The discount is 1000, which is 10.00.
    const Coupon coupon = await(adapter->checkCoupon(QStringLiteral("veyra10"), 101));
    EXPECT_EQ(coupon.code(), QStringLiteral("veyra10"));
    EXPECT_EQ(coupon.discount(), 1000);
    const struct {
        QString code;
        qint64 planId;
        QString failure;
    } refusals[] = {
        {QStringLiteral("NOPE"), 101, QStringLiteral("优惠码无效或已过期")},
        {QStringLiteral("PRO20"), 101, QStringLiteral("此优惠码仅适用于高级套餐")},
        {QStringLiteral("VEYRA10"), 999, QStringLiteral("商品不存在")},
    };
    // Each refusal must surface the panel's own text as the PanelRequestError message. The ASSERT
    // streams the code so that a failing row can be identified.
    for (const auto& c : refusals) {
        const auto error = expectThrows<PanelRequestError>(adapter->checkCoupon(c.code, c.planId));
        ASSERT_TRUE(error) << c.code.toStdString();
        EXPECT_EQ(error->message(), c.failure);
    }
}

TEST_F(CommerceTest, WalletPurchaseLandsInTheBackpackAndTheOrderList) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    // getPlans has to run first so that createOrder and checkout can resolve plan 101.
    await(adapter->getPlans());
    const QString reference = await(adapter->createOrder(
        CreateOrderParams(101, SubscriptionPeriod::monthly, QStringLiteral("VEYRA10"))));
    // The order reference is just "planId:period", so it carries no order-specific number.
    EXPECT_EQ(reference, QStringLiteral("101:monthly"));
    // Method 0 is the wallet path, so the purchase completes without a payment page.
    EXPECT_EQ(await(adapter->checkout(reference, 0)),
              PayResult(PayResult::finished, QStringLiteral("购买成功，套餐已放入背包")));
    // The accepted coupon travels with the purchase: 15.00 less 10.00.
    EXPECT_EQ(await(adapter->getUserInfo()).balance(), 10000 - 500);

    // Plan 301 yearly costs 45000, which is more than the 9500 left, so the wallet purchase is
    // refused.
    const auto poor = expectThrows<PanelRequestError>(
        adapter->checkout(ShopCatalogue::orderReference(301, SubscriptionPeriod::yearly), 0));
    ASSERT_TRUE(poor);
    EXPECT_EQ(poor->message(), QStringLiteral("余额不足，请先充值"));

    const QList<Order> orders = await(adapter->getOrders());
    ASSERT_EQ(orders.size(), 6);  // the seed's three plans, its gift and top-up, and this one
    EXPECT_EQ(orders.front().shop(), QStringLiteral("基础套餐 · 月付"));
    // The order records the discounted 500, not the 1500 list price.
    EXPECT_EQ(orders.front().total(), 500);
    EXPECT_EQ(orders.front().period(), QStringLiteral("一次性"));
    EXPECT_EQ(orders.front().status(), 1);
    EXPECT_GT(orders.front().createdAt(), 0);
    // The list runs newest first: the front is this purchase and the back is the oldest seeded
    // plan.
    EXPECT_EQ(orders.back().status(), 2);  // the seed's plan that ran out long ago
    // Only checks that cancelling the just-paid order raises nothing.
    await(adapter->cancelOrder(orders.front().id()));
}

TEST_F(CommerceTest, CouponsAreChargedOnEveryPathAndOnlyForTheirOrder) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    await(adapter->getPlans());
    const QString basicMonth = ShopCatalogue::orderReference(101, SubscriptionPeriod::monthly);
    // Worth more than the price: free, not a credit.
    await(adapter->createOrder(
        CreateOrderParams(101, SubscriptionPeriod::monthly, QStringLiteral("BIGGIFT"))));
    // Checkout takes only the reference, so the coupon has to come from the order that createOrder
    // stored for it.
    await(adapter->checkout(basicMonth, 0));
    // A discount larger than the 1500 price leaves the balance untouched rather than raising it.
    EXPECT_EQ(await(adapter->getUserInfo()).balance(), 10000);
    // A new order of the same reference without a coupon pays in full.
    await(adapter->createOrder(CreateOrderParams(101, SubscriptionPeriod::monthly)));
    await(adapter->checkout(basicMonth, 0));
    EXPECT_EQ(await(adapter->getUserInfo()).balance(), 10000 - 1500);
    // A coupon the panel refuses for this plan refuses the purchase rather than charging it.
    await(adapter->createOrder(
        CreateOrderParams(101, SubscriptionPeriod::monthly, QStringLiteral("PRO20"))));
    const auto refused = expectThrows<PanelRequestError>(adapter->checkout(basicMonth, 0));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), QStringLiteral("此优惠码仅适用于高级套餐"));
    // The refused checkout charged nothing, so the balance is still 10000 - 1500.
    EXPECT_EQ(await(adapter->getUserInfo()).balance(), 10000 - 1500);

    // On the web path the page asks for the discounted amount, and the order lists it.
    const QString premiumMonth = ShopCatalogue::orderReference(301, SubscriptionPeriod::monthly);
    await(adapter->createOrder(
        CreateOrderParams(301, SubscriptionPeriod::monthly, QStringLiteral("PRO20"))));
    // Method 1 goes to the purchase endpoint and answers with a web page to pay on.
    const PayResult page = await(adapter->checkout(premiumMonth, 1));
    ASSERT_EQ(page.resultType(), PayResult::paymentPage);
    payOnTheDemoPage(*adapter, page.message());
    // Premium monthly costs 4500 and PRO20 takes off 2000, so the order shows 2500.
    EXPECT_EQ(await(adapter->getOrders()).front().total(), 4500 - 2000);
}

TEST_F(CommerceTest, AnEarlierTradeNumberDoesNotConfirmANewPurchase) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    await(adapter->getPlans());
    const QString reference =
        await(adapter->createOrder(CreateOrderParams(301, SubscriptionPeriod::monthly)));
    const PayResult first = await(adapter->checkout(reference, 1));
    payOnTheDemoPage(*adapter, first.message());
    ASSERT_EQ(await(adapter->checkOrderStatus(reference)), OrderStatus::paid);

    // The next purchase of the same plan and period gets no trade number in its answer.
    const QString purchase = QStringLiteral("/api/v1/bob/payment/purchase");
    // From here on, the purchase endpoint answers with a URL but no trade number.
    setFault(purchase, answering(Json{{"ret", 1}, {"url", "https://pay.test/again"}}));
    // Because references are built only from plan and period, the second order gets the same
    // reference as the paid one.
    EXPECT_EQ(await(adapter->createOrder(CreateOrderParams(301, SubscriptionPeriod::monthly))),
              reference);
    ASSERT_EQ(await(adapter->checkout(reference, 1)).resultType(), PayResult::paymentPage);
    // The reference's earlier paid trade is not reused, so the new checkout reads as pending until
    // it is itself paid.
    EXPECT_EQ(await(adapter->checkOrderStatus(reference)), OrderStatus::pending);
}

TEST_F(CommerceTest, WebPurchaseIsReportedPaidOnceThePageIsPaid) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    await(adapter->getPlans());
    const QString reference = ShopCatalogue::orderReference(301, SubscriptionPeriod::monthly);
    // No createOrder is needed here: a reference built from the loaded plans can be checked out
    // directly.
    const PayResult page = await(adapter->checkout(reference, 1));
    ASSERT_EQ(page.resultType(), PayResult::paymentPage);
    EXPECT_TRUE(page.message().startsWith(m_backend->addresses().panelBaseUrl() + u"/pay/"));
    // Before the page is paid, the status poll answers pending.
    EXPECT_EQ(await(adapter->checkOrderStatus(reference)), OrderStatus::pending);

    payOnTheDemoPage(*adapter, page.message());
    EXPECT_EQ(await(adapter->checkOrderStatus(reference)), OrderStatus::paid);
    const QList<Order> orders = await(adapter->getOrders());
    ASSERT_FALSE(orders.isEmpty());
    EXPECT_EQ(orders.front().shop(), QStringLiteral("高级套餐 · 月付"));
    // The orders screen polls with the order's own id.
    EXPECT_EQ(await(adapter->checkOrderStatus(orders.front().id())), OrderStatus::paid);
    // An id the panel does not know answers pending rather than raising an error.
    EXPECT_EQ(await(adapter->checkOrderStatus(QStringLiteral("no-such-order"))),
              OrderStatus::pending);
}

TEST_F(CommerceTest, TopupPageCreditsTheWallet) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    // The amount is given in yuan, and 12.5 is credited as 1250 hundredths.
    const PayResult page = await(adapter->topup(QStringLiteral("alipay"), 12.5));
    ASSERT_EQ(page.resultType(), PayResult::paymentPage);
    payOnTheDemoPage(*adapter, page.message());
    EXPECT_EQ(await(adapter->getUserInfo()).balance(), 10000 + 1250);

    const auto refused =
        expectThrows<PanelRequestError>(adapter->topup(QStringLiteral("alipay"), 0));
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message(), QStringLiteral("充值金额无效（0.01 至 10000 元）"));
}

TEST_F(CommerceTest, PaymentAnswersWithoutAPage) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    await(adapter->getPlans());
    const QString reference = ShopCatalogue::orderReference(101, SubscriptionPeriod::monthly);
    const QString purchase = QStringLiteral("/api/v1/bob/payment/purchase");
    const QString wallet = QStringLiteral("/api/v1/bob/payment/wallet");
    const QString topup = QStringLiteral("/api/v1/bob/payment/topup");
    // These lambdas capture by reference so that each row can call the live adapter. Method 2 also
    // goes through the purchase endpoint.
    const std::function<QCoro::Task<PayResult>()> buyOnline = [&] {
        return adapter->checkout(reference, 2);
    };
    const std::function<QCoro::Task<PayResult>()> buyFromWallet = [&] {
        return adapter->checkout(reference, 0);
    };
    const std::function<QCoro::Task<PayResult>()> topUp = [&] {
        return adapter->topup(QStringLiteral("wechat"), 10);
    };
    const struct {
        QString path;
        Json body;
        std::function<QCoro::Task<PayResult>()> call;
        PayResult result;
    } cases[] = {
        {purchase, Json{{"ret", 1}, {"url", ""}}, buyOnline,
         PayResult(PayResult::finished, QStringLiteral("支付成功"))},
        {purchase, Json{{"ret", 1}, {"url", 5}, {"data", " https://pay.test/x "}}, buyOnline,
         PayResult(PayResult::paymentPage, QStringLiteral("https://pay.test/x"))},
        {purchase, Json{{"ret", 1}, {"url", "weixin://pay"}, {"msg", "已受理"}}, buyOnline,
         PayResult(PayResult::finished, QStringLiteral("已受理"))},
        {wallet, Json{{"ret", 1}}, buyFromWallet,
         PayResult(PayResult::finished, QStringLiteral("购买成功"))},
        {topup, Json{{"ret", 1}}, topUp,
         PayResult(PayResult::finished, QStringLiteral("充值请求已发送"))},
    };
    // Each row installs its own fault on its own path, so the rows do not disturb one another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.dump());
        setFault(c.path, answering(c.body));
        EXPECT_EQ(await(c.call()), c.result);
    }
}

TEST_F(CommerceTest, BackpackSwitchesOnceAMonth) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    const BackpackResult before = await(adapter->getBackpack());
    ASSERT_TRUE(before.active());
    EXPECT_EQ(before.active()->shopName(), QStringLiteral("标准套餐 · 季付"));
    // The active item has a remaining-days value.
    EXPECT_TRUE(before.active()->remainingDays());
    ASSERT_EQ(before.standby().size(), 2);  // a bought plan and the seed's permanent gift
    EXPECT_TRUE(before.canSwitch());
    // nextSwitch stays empty while a switch is still allowed.
    EXPECT_EQ(before.nextSwitch(), std::nullopt);

    await(adapter->activateBackpack(before.standby().front().id()));
    const BackpackResult after = await(adapter->getBackpack());
    ASSERT_TRUE(after.active());
    EXPECT_EQ(after.active()->id(), before.standby().front().id());
    EXPECT_FALSE(after.canSwitch());
    // After one switch, canSwitch turns false and nextSwitch gives the time the next switch
    // becomes possible.
    EXPECT_TRUE(after.nextSwitch());
    ASSERT_EQ(after.standby().size(), 2);  // the plan in use was put away with what it had left
    // The plan that was replaced goes to the front of the standby list.
    EXPECT_EQ(after.standby().front().id(), before.active()->id());

    const auto again =
        expectThrows<PanelRequestError>(adapter->activateBackpack(after.standby().front().id()));
    ASSERT_TRUE(again);
    // The refusal text is followed by the next allowed time, so only its start is compared.
    EXPECT_TRUE(again->message().startsWith(u"本月已切换过套餐，下次可切换时间："));
    // Id 1 is not in this account's backpack.
    const auto unknown = expectThrows<PanelRequestError>(adapter->activateBackpack(1));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->message(), QStringLiteral("该套餐不在背包中"));

    // An answer with no active item and no standby field reads as an empty backpack that can still
    // switch.
    setFault(QStringLiteral("/api/v1/backpack"), answering(Json{{"ret", 1}, {"active", nullptr}}));
    const BackpackResult empty = await(adapter->getBackpack());
    EXPECT_FALSE(empty.active());
    EXPECT_TRUE(empty.standby().isEmpty());
    EXPECT_TRUE(empty.canSwitch());
}

// Every commerce call that checks the envelope, as one table.
class CommerceFailureTest : public AdapterTest {
protected:
    // The path whose answer a fault should replace, paired with the call that reaches it.
    struct Call {
        QString path;
        std::function<QCoro::Task<>()> run;
    };

    // The lambdas hold a raw pointer to the adapter, so the adapter must outlive the returned
    // list. The checkout entries need getPlans to have run, which each test does first.
    std::vector<Call> calls(VexlAdapter& adapter) const {
        VexlAdapter* const a = &adapter;
        const QString reference = ShopCatalogue::orderReference(101, SubscriptionPeriod::monthly);
        // Awaits and discards a typed result, so that calls with different result types all fit
        // one Task<> signature.
        const auto drop = [](auto task) -> QCoro::Task<> { (void)co_await std::move(task); };
        return {
            {QStringLiteral("/api/v1/shop"), [a, drop] { return drop(a->getPlans()); }},
            {QStringLiteral("/api/v1/coupon"),
             [a, drop] { return drop(a->checkCoupon(QStringLiteral("VEYRA10"), 101)); }},
            {QStringLiteral("/api/v1/bob/payment/purchase"),
             [a, drop, reference] { return drop(a->checkout(reference, 1)); }},
            {QStringLiteral("/api/v1/bob/payment/wallet"),
             [a, drop, reference] { return drop(a->checkout(reference, 0)); }},
            {QStringLiteral("/api/v1/order"), [a, drop] { return drop(a->getOrders()); }},
            {QStringLiteral("/api/v1/bob/payment/topup"),
             [a, drop] { return drop(a->topup(QStringLiteral("alipay"), 10)); }},
            {QStringLiteral("/api/v1/backpack"), [a, drop] { return drop(a->getBackpack()); }},
            {QStringLiteral("/api/v1/backpack/activate"), [a] { return a->activateBackpack(1); }},
        };
    }
};

TEST_F(CommerceFailureTest, RefusalsCarryThePanelTextOrTheEnvelopeText) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    await(adapter->getPlans());
    for (const Call& call : calls(*adapter)) {
        SCOPED_TRACE(call.path.toStdString());
        // A ret of 0 with a msg must raise PanelRequestError carrying that msg.
        setFault(call.path, answering(Json{{"ret", 0}, {"msg", "演示拒绝"}}));
        const auto withText = expectThrows<PanelRequestError>(call.run());
        ASSERT_TRUE(withText);
        EXPECT_EQ(withText->message(), QStringLiteral("演示拒绝"));
        // A non-success ret without any msg falls back to a text that embeds the ret value, here
        // 2.
        setFault(call.path, answering(Json{{"ret", 2}}));
        const auto bare = expectThrows<PanelRequestError>(call.run());
        ASSERT_TRUE(bare);
        EXPECT_EQ(bare->message(), QStringLiteral("请求失败（ret=2）"));
        // Clearing the faults after each path keeps them from piling up across the loop.
        m_backend->clearFaults();
    }
}

TEST_F(CommerceFailureTest, BrokenAnswersFailEveryCallButTheStatusPoll) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    await(adapter->getPlans());
    const QString reference = ShopCatalogue::orderReference(101, SubscriptionPeriod::monthly);
    // Builds a DemoFault by applying the given change to a default-constructed one.
    const auto fault = [](auto change) {
        demo::DemoFault f;
        change(f);
        return f;
    };
    const struct {
        const char* name;
        demo::DemoFault fault;
        QString failure;
    } faults[] = {
        {"status 503", fault([](auto& f) { f.status = 503; }), QStringLiteral("BadResponse")},
        {"encrypted 500", fault([](auto& f) { f.encryptedError = true; }),
         QStringLiteral("BadResponse")},
        {"malformed JSON", fault([](auto& f) { f.body = demo::DemoFault::Body::Malformed; }),
         QStringLiteral("BadResponse")},
        {"dropped", fault([](auto& f) { f.dropConnection = true; }),
         QStringLiteral("ConnectionError")},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        // The wildcard breaks every /api/v1 path at once, including the ones checkout and getPlans
        // use.
        setFault(QStringLiteral("/api/v1/*"), f.fault);
        for (const Call& call : calls(*adapter)) {
            EXPECT_EQ(failureOf(call.run()), f.failure) << call.path.toStdString();
        }
        // checkOrderStatus turns all of these failures into pending instead of throwing.
        EXPECT_EQ(await(adapter->checkOrderStatus(reference)), OrderStatus::pending);
        m_backend->clearFaults();
    }

    demo::DemoFault wrongType;
    wrongType.body = demo::DemoFault::Body::WrongType;
    // Only these three calls read typed payload fields, so only they are checked for
    // PanelFormatError when the body has wrong types.
    const QString typed[] = {QStringLiteral("/api/v1/shop"), QStringLiteral("/api/v1/order"),
                             QStringLiteral("/api/v1/backpack")};
    setFault(QStringLiteral("/api/v1/*"), wrongType);
    for (const Call& call : calls(*adapter)) {
        if (std::find(std::begin(typed), std::end(typed), call.path) != std::end(typed)) {
            SCOPED_TRACE(call.path.toStdString());
            EXPECT_TRUE(expectThrows<PanelFormatError>(call.run()));
        }
    }
    m_backend->clearFaults();

    // Each body carries one order field with a type that getOrders refuses: total, status or
    // datetime as a number, or shop as an array.
    const Json misTyped[] = {
        Json{{"ret", 1}, {"data", {{{"id", 1}, {"total", 12}}}}},
        Json{{"ret", 1}, {"data", {{{"id", 1}, {"status", 1}}}}},
        Json{{"ret", 1}, {"data", {{{"id", 1}, {"datetime", 1700000000}}}}},
        Json{{"ret", 1}, {"data", {{{"id", 1}, {"shop", Json::array()}}}}},
    };
    for (const Json& body : misTyped) {
        SCOPED_TRACE(body.dump());
        setFault(QStringLiteral("/api/v1/order"), answering(body));
        EXPECT_TRUE(expectThrows<PanelFormatError>(adapter->getOrders()));
        // The status poll still answers pending for the same bodies rather than failing.
        EXPECT_EQ(await(adapter->checkOrderStatus(QStringLiteral("1"))), OrderStatus::pending);
    }
}

TEST_F(CommerceFailureTest, SlowAndSilentPanelsEndInTheReceiveTimeOut) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    demo::DemoFault slow;
    slow.delay = std::chrono::milliseconds(300);
    // With times set to 1, only the first request is delayed.
    slow.times = 1;
    setFault(QStringLiteral("/api/v1/shop"), slow);
    EXPECT_EQ(await(adapter->getPlans()).size(), 5);  // a slow answer within the limit is fine

    // The panel client waits 20 s for an answer; both cases run side by side.
    slow.delay = std::chrono::milliseconds(22000);
    slow.times = -1;
    setFault(QStringLiteral("/api/v1/order"), slow);
    demo::DemoFault silent;
    silent.hang = true;
    setFault(QStringLiteral("/api/v1/backpack"), silent);
    // Both tasks are created before either is awaited, so their waits overlap and the test spends
    // about one timeout rather than two.
    QCoro::Task<QList<Order>> delayed = adapter->getOrders();
    QCoro::Task<BackpackResult> hung = adapter->getBackpack();
    const auto delayedError = expectThrows<HttpError>(std::move(delayed));
    const auto hungError = expectThrows<HttpError>(std::move(hung));
    ASSERT_TRUE(delayedError);
    ASSERT_TRUE(hungError);
    EXPECT_EQ(delayedError->kind(), HttpError::Kind::ReceiveTimeout);
    EXPECT_EQ(hungError->kind(), HttpError::Kind::ReceiveTimeout);
    // A hung connection and a late answer both end as ReceiveTimeout.
    EXPECT_EQ(hungError->message(), QStringLiteral("receive timed out"));
}

}  // namespace
}  // namespace veyra
