/*
 * Implements the shop, payment, order, top-up and backpack calls of VexlAdapter against the
 * panel's /api/v1 endpoints. The per-reference state lives in m_shopCatalogue. createOrder sends
 * nothing; it only builds a reference and records its coupon under it. checkout then reads the
 * purchase and coupon for that reference, posts them, and records any trade number the answer
 * names. checkOrderStatus maps the caller's id through the same catalogue and looks it up in the
 * order list. Most calls check the body with assertRet, and JsonRead throws on mistyped fields.
 */
#include "panel/adapters/panel_money.h"
#include "panel/adapters/vexl_adapter.h"
#include "panel/models/json_read.h"

namespace veyra {

namespace {

// Maps the app's method id to the panel's "type" value. 1 gives "alipay", 2 gives "wechat", and
// any other id gives "default". checkout calls it only for nonzero ids, because 0 takes the wallet
// path.
QString channelCode(qint64 methodId) {
    switch (methodId) {
        case 1:
            return QStringLiteral("alipay");
        case 2:
            return QStringLiteral("wechat");
        default:
            return QStringLiteral("default");
    }
}

// A string value, or empty when it is absent or not a string.
QString looseString(const JsonRead& read, const char* key) {
    // find skips null values, so a JSON null also yields an empty string here.
    const Json* value = read.find(key);
    return value != nullptr && value->is_string() ? toQString(value->get<std::string>())
                                                  : QString();
}

}  // namespace

qint64 VexlAdapter::parseDatetime(const QString& text) {
    // When parseExpireToUnix yields no value, 0 stands for "no date".
    return parseExpireToUnix(text).value_or(0);
}

QCoro::Task<QList<Plan>> VexlAdapter::getPlans() {
    const Json body = co_await getJson(QStringLiteral("/api/v1/shop"), true);
    assertRet(body);
    // The catalogue builds the plan list from the shop answer, and checkout later asks the same
    // catalogue for a reference's purchase.
    co_return m_shopCatalogue.load(body);
}

QCoro::Task<QList<PaymentMethod>> VexlAdapter::getPaymentMethods() {
    const Json body = co_await getJson(QStringLiteral("/api/v1/getconfig"), false);
    const JsonRead envelope(body, QStringLiteral("getconfig"));
    // The wallet always comes first, so a missing config or payment object still leaves one
    // method.
    QList<PaymentMethod> methods{PaymentMethod::wallet()};
    const Json* config = envelope.readOptionalObject("config");
    if (config == nullptr) {
        co_return methods;
    }
    const JsonRead configRead(*config, QStringLiteral("getconfig.config"));
    const Json* payment = configRead.readOptionalObject("payment");
    if (payment == nullptr) {
        co_return methods;
    }
    const JsonRead paymentRead(*payment, QStringLiteral("getconfig.config.payment"));
    // A channel is offered only when its value is a non-empty string. A number or boolean there is
    // skipped rather than thrown on, because looseString is used instead of readOptionalString.
    if (const QString alipay = looseString(paymentRead, "alipay"); !alipay.isEmpty()) {
        methods.append(PaymentMethod::alipay(alipay));
    }
    if (const QString wechat = looseString(paymentRead, "wechat"); !wechat.isEmpty()) {
        methods.append(PaymentMethod::wechatPay(wechat));
    }
    co_return methods;
}

QCoro::Task<Coupon> VexlAdapter::checkCoupon(QString code, qint64 planId) {
    HttpRequest request;
    request.url = QUrl(url(QStringLiteral("/api/v1/coupon")));
    // The coupon code and the plan id travel as query parameters, not in a body.
    request.query = {{QStringLiteral("shopcoupon"), code},
                     {QStringLiteral("shopid"), QString::number(planId)}};
    const Json body = co_await sendJson(std::move(request), true);
    assertRet(body);
    const JsonRead envelope(body, QStringLiteral("Coupon"));
    qint64 discount = 0;
    if (const Json* data = envelope.readOptionalObject("data")) {
        // A missing data object or coupon_price leaves the discount at 0. A non-numeric
        // coupon_price throws from readNumber.
        discount = roundToFen(
            JsonRead(*data, QStringLiteral("Coupon.data")).readNumber("coupon_price", 0));
    }
    co_return Coupon(code, discount);
}

QCoro::Task<QString> VexlAdapter::createOrder(CreateOrderParams params) {
    const QString reference = ShopCatalogue::orderReference(params.planId(), params.period());
    // A new order of the same reference: the earlier one's coupon and trade number are stale.
    m_shopCatalogue.forgetTradeNumber(reference);
    m_shopCatalogue.rememberCoupon(reference, params.couponCode());
    // No request reaches the panel here; the reference is only a key for checkout's later lookups.
    co_return reference;
}

QCoro::Task<PayResult> VexlAdapter::checkout(QString reference, qint64 methodId) {
    // Resolves the reference to the shop item id and the price in fen recorded for it.
    const ShopCatalogue::Purchase purchase = m_shopCatalogue.purchaseFor(reference);
    // This attempt's answer names its own trade number, or none: an earlier attempt's must not
    // stand in for it when the status is checked.
    m_shopCatalogue.forgetTradeNumber(reference);
    const std::optional<QString> coupon = m_shopCatalogue.couponFor(reference);
    // Method id 0 is the wallet: it skips the price and channel and posts to the wallet endpoint
    // below.
    if (methodId != 0) {
        // The price is converted from fen, so a priceFen of 1990 goes out as 19.9.
        Json requestBody = Json{{"shopid", purchase.shopItemId},
                                {"type", toStdString(channelCode(methodId))},
                                // The panel takes yuan; only the wire carries a fraction.
                                {"price", static_cast<double>(purchase.priceFen) / 100.0}};
        if (coupon) {
            requestBody["shopcoupon"] = toStdString(*coupon);
        }
        const Json body = co_await postJson(QStringLiteral("/api/v1/bob/payment/purchase"),
                                            std::move(requestBody), true);
        assertRet(body);
        const JsonRead read(body, QStringLiteral("PayResult"));
        // The payment address comes from "url", or from "data" when "url" is absent, null, empty
        // or not a string.
        QString address = looseString(read, "url");
        if (address.isEmpty()) {
            address = looseString(read, "data");
        }
        address = address.trimmed();
        // The trade number is recorded before the result kind is chosen, so both a payment page
        // and an immediate success leave it for status checks.
        if (const QString tradeNo = looseString(read, "trade_no"); !tradeNo.isEmpty()) {
            m_shopCatalogue.rememberTradeNumber(reference, tradeNo);
        }
        // Only an address starting with "http" opens a payment page. An empty or other address
        // counts as finished, with "msg" or a fixed text.
        if (address.startsWith(QStringLiteral("http"))) {
            co_return PayResult(PayResult::paymentPage, address);
        }
        co_return PayResult(PayResult::finished, looseString(read, "msg").isEmpty()
                                                     ? QStringLiteral("支付成功")
                                                     : looseString(read, "msg"));
    }
    // The wallet request sends no price or type, only the item and the optional coupon.
    Json requestBody = Json{{"shopid", purchase.shopItemId}};
    if (coupon) {
        requestBody["shopcoupon"] = toStdString(*coupon);
    }
    const Json body = co_await postJson(QStringLiteral("/api/v1/bob/payment/wallet"),
                                        std::move(requestBody), true);
    assertRet(body);
    // Unlike the channel branch, a "msg" that is present but not a string throws here.
    co_return PayResult(PayResult::finished, JsonRead(body, QStringLiteral("PayResult"))
                                                 .readOptionalString("msg")
                                                 .value_or(QStringLiteral("购买成功")));
}

QCoro::Task<QList<Order>> VexlAdapter::getOrders() {
    const Json body = co_await getJson(QStringLiteral("/api/v1/order"), true);
    assertRet(body);
    const JsonRead envelope(body, QStringLiteral("order"));
    QList<Order> orders;
    const Json* data = envelope.readOptionalArray("data");
    if (data == nullptr) {
        co_return orders;
    }
    for (const Json& element : *data) {
        const JsonRead read(element, QStringLiteral("Order"));
        Order::Fields order;
        // The id may be a string or a number; orderIdText gives both as text.
        order.id = orderIdText(read);
        order.shop = read.readOptionalString("shop");
        // Every order gets the same fixed period text; the panel's entries carry no period.
        order.period = QStringLiteral("一次性");
        // The total is text that parsePriceFen turns into fen; an absent total is read as "0".
        order.total = ShopCatalogue::parsePriceFen(read.readString("total", QStringLiteral("0")));
        // Only "expired" maps to 2. Any other status, or none, maps to 1.
        order.status = read.readString("status", QStringLiteral("active")) == u"expired" ? 2 : 1;
        order.createdAt = parseDatetime(read.readString("datetime", {}));
        orders.append(Order(std::move(order)));
    }
    co_return orders;
}

// A string id is returned as it is, and any other non-null id as its JSON text. So 42 becomes "42"
// and matches a string "42". An absent or null id gives empty text.
QString VexlAdapter::orderIdText(const JsonRead& read) {
    const Json* id = read.find("id");
    if (id == nullptr) {
        return {};
    }
    return id->is_string() ? toQString(id->get<std::string>()) : toQString(id->dump());
}

QCoro::Task<OrderStatus> VexlAdapter::checkOrderStatus(QString orderId) {
    // The caller's id passes through the catalogue to the id that the panel's order list uses.
    const QString wanted = m_shopCatalogue.orderIdFor(orderId);
    try {
        // Each poll fetches the whole order list and scans it for the wanted id.
        const Json body = co_await getJson(QStringLiteral("/api/v1/order"), true);
        assertRet(body);
        const JsonRead envelope(body, QStringLiteral("order"));
        const Json* data = envelope.readOptionalArray("data");
        if (data != nullptr) {
            for (const Json& element : *data) {
                const JsonRead read(element, QStringLiteral("Order"));
                // The first matching order decides: "active" is paid and anything else is pending.
                // With no match, the loop ends and pending is returned below.
                if (orderIdText(read) == wanted) {
                    co_return looseString(read, "status") == u"active" ? OrderStatus::paid
                                                                       : OrderStatus::pending;
                }
            }
        }
    } catch (const std::exception&) {
        // The payment screen polls; a failed look is just "not yet".
    }
    co_return OrderStatus::pending;
}

QCoro::Task<> VexlAdapter::cancelOrder(QString /*orderId*/) {
    co_return;
}

QCoro::Task<PayResult> VexlAdapter::topup(QString channel, double amount) {
    // The channel string and amount go out as given; channelCode is not applied on this path.
    Json requestBody = Json{{"amount", amount}, {"type", toStdString(channel)}};
    const Json body = co_await postJson(QStringLiteral("/api/v1/bob/payment/topup"),
                                        std::move(requestBody), true);
    assertRet(body);
    const JsonRead read(body, QStringLiteral("PayResult"));
    // Only "url" is considered here, not "data". A non-string "url" throws from readString.
    const QString address = read.readString("url", {}).trimmed();
    if (address.startsWith(QStringLiteral("http"))) {
        co_return PayResult(PayResult::paymentPage, address);
    }
    co_return PayResult(PayResult::finished,
                        read.readOptionalString("msg").value_or(QStringLiteral("充值请求已发送")));
}

QCoro::Task<BackpackResult> VexlAdapter::getBackpack() {
    const Json body = co_await getJson(QStringLiteral("/api/v1/backpack"), true);
    assertRet(body);
    const JsonRead read(body, QStringLiteral("BackpackResult"));
    BackpackResult::Fields result;
    if (const Json* active = read.readOptionalObject("active")) {
        // BackpackItem::fromJson throws on a mistyped key, so one bad item fails the whole call.
        result.active = BackpackItem::fromJson(*active);
    }
    if (const Json* standby = read.readOptionalArray("standby")) {
        for (const Json& item : *standby) {
            result.standby.append(BackpackItem::fromJson(item));
        }
    }
    // A missing can_switch allows switching.
    result.canSwitch = read.readBool("can_switch", true);
    result.nextSwitch = read.readOptionalString("next_switch");
    co_return BackpackResult(std::move(result));
}

QCoro::Task<> VexlAdapter::activateBackpack(qint64 itemId) {
    // The item is named by its bought id. Nothing is read from the answer beyond the assertRet
    // check.
    Json requestBody = Json{{"bought_id", itemId}};
    const Json body = co_await postJson(QStringLiteral("/api/v1/backpack/activate"),
                                        std::move(requestBody), true);
    assertRet(body);
}

}  // namespace veyra
