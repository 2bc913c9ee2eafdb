#include "panel/adapters/panel_errors.h"
#include "panel/adapters/vexl_adapter.h"
#include "panel/models/json_read.h"

#include <cmath>

namespace veyra {

namespace {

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
    const Json* value = read.find(key);
    return value != nullptr && value->is_string() ? toQString(value->get<std::string>())
                                                  : QString();
}

qint64 parseInteger(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        throw NumberFormatError(QStringLiteral("无效的数字：") + text);
    }
    return value;
}

// The first run of decimal digits in the text as an integer; 0 when there is none.
qint64 firstNumberIn(const QString& text) {
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
        } else if (!digits.isEmpty()) {
            break;
        }
    }
    return digits.toLongLong();
}

qint64 bandwidthGigabytes(const Json& item) {
    const auto content = item.find("content");
    if (content == item.end() || !content->is_object()) {
        return 0;
    }
    const auto bandwidth = content->find("bandwidth");
    if (bandwidth == content->end() || bandwidth->is_null()) {
        return 0;
    }
    if (bandwidth->is_number_integer()) {
        return bandwidth->get<qint64>();
    }
    if (bandwidth->is_string()) {
        return toQString(bandwidth->get<std::string>()).trimmed().toLongLong();
    }
    return 0;
}

QStringList descriptionLines(const Json& desc, qsizetype index) {
    QStringList lines;
    if (!desc.is_array() || index >= static_cast<qsizetype>(desc.size())) {
        return lines;
    }
    const Json& entry = desc.at(static_cast<size_t>(index));
    if (!entry.is_array()) {
        return lines;
    }
    for (const Json& line : entry) {
        if (!line.is_string()) {
            throw panelFormatError(QStringLiteral("Plan.desc"), JsonRead::expectedString());
        }
        lines.append(toQString(line.get<std::string>()));
    }
    return lines;
}

void setPriceField(Plan::Fields& plan, SubscriptionPeriod period, qint64 fen) {
    switch (period.member()) {
        case SubscriptionPeriod::monthly:
            plan.monthPrice = fen;
            break;
        case SubscriptionPeriod::quarterly:
            plan.quarterPrice = fen;
            break;
        case SubscriptionPeriod::halfYearly:
            plan.halfYearPrice = fen;
            break;
        case SubscriptionPeriod::yearly:
            plan.yearPrice = fen;
            break;
        case SubscriptionPeriod::twoYearly:
            plan.twoYearPrice = fen;
            break;
        default:
            break;
    }
}

}  // namespace

SubscriptionPeriod VexlAdapter::detectPeriod(const QString& itemName, qsizetype position) {
    const QString name = itemName.toLower();
    const auto has = [&name](const char16_t* text) { return name.contains(QStringView(text)); };
    if (has(u"两年") || has(u"24个月")) {
        return SubscriptionPeriod::twoYearly;
    }
    if (has(u"半年") || has(u"6个月")) {
        return SubscriptionPeriod::halfYearly;
    }
    if (has(u"年") && !has(u"半") && !has(u"月")) {
        return SubscriptionPeriod::yearly;
    }
    if (has(u"12个月")) {
        return SubscriptionPeriod::yearly;
    }
    if (has(u"季") || has(u"3个月")) {
        return SubscriptionPeriod::quarterly;
    }
    if (has(u"月")) {
        return SubscriptionPeriod::monthly;
    }
    static const SubscriptionPeriod byPosition[] = {
        SubscriptionPeriod::monthly, SubscriptionPeriod::quarterly, SubscriptionPeriod::halfYearly,
        SubscriptionPeriod::yearly,  SubscriptionPeriod::twoYearly,
    };
    return position >= 0 && position < 5 ? byPosition[position] : SubscriptionPeriod::onetime;
}

qint64 VexlAdapter::parsePriceFen(const QString& text) {
    QString kept;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'.') {
            kept.append(c);
        }
    }
    const Json asText = toStdString(kept);
    return yuanToFen(&asText);
}

qint64 VexlAdapter::parseDatetime(const QString& text) {
    return parseExpireToUnix(text).value_or(0);
}

QString VexlAdapter::orderReference(qint64 planId, SubscriptionPeriod period) {
    return QString::number(planId) + u':' + period.name();
}

QCoro::Task<QList<Plan>> VexlAdapter::getPlans() {
    const Json body = co_await getJson(QStringLiteral("/api/v1/shop"), true);
    assertRet(body);
    const JsonRead envelope(body, QStringLiteral("shop"));
    const Json* shops = envelope.readOptionalObject("shops");
    if (shops == nullptr) {
        throw envelope.error("shops", JsonRead::expectedObject());
    }
    const JsonRead shopRead(*shops, QStringLiteral("shop.shops"));
    const Json* data = shopRead.readOptionalObject("data");
    if (data == nullptr) {
        throw shopRead.error("data", JsonRead::expectedObject());
    }
    const QStringList keys = shopRead.readStringList("keys");
    const Json* desc = shopRead.readOptionalArray("desc");
    m_planShopIds.clear();
    m_planPrices.clear();

    QList<Plan> plans;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const auto items = data->find(toStdString(keys.at(i)));
        if (items == data->end() || items->is_null()) {
            continue;
        }
        if (!items->is_array()) {
            throw panelFormatError(QStringLiteral("Plan.data"), JsonRead::expectedObject());
        }
        if (items->empty()) {
            continue;
        }
        const QStringList lines = desc ? descriptionLines(*desc, i) : QStringList();
        Plan::Fields plan;
        plan.id = JsonRead(items->at(0), QStringLiteral("Plan.item")).readInt("id");
        plan.name = keys.at(i);
        plan.sortIndex = i;
        QMap<SubscriptionPeriod, qint64> shopIds;
        QMap<SubscriptionPeriod, double> prices;
        bool onSale = false;
        for (qsizetype j = 0; j < static_cast<qsizetype>(items->size()); ++j) {
            const Json& item = items->at(static_cast<size_t>(j));
            const JsonRead read(item, QStringLiteral("Plan.item"));
            if (read.readInt("status", 0) != 1) {
                continue;
            }
            onSale = true;
            const double yuan = decimalOf(read.find("price"));
            const SubscriptionPeriod period = detectPeriod(read.readString("name", {}), j);
            shopIds.insert(period, read.readInt("id"));
            prices.insert(period, yuan);
            setPriceField(plan, period, roundToFen(yuan));
            if (j == 0) {
                plan.transferEnable = bandwidthGigabytes(item) * (qint64{1} << 30);
                for (const QString& line : lines) {
                    if (line.contains(u"设备")) {
                        plan.deviceLimit = firstNumberIn(line);
                        break;
                    }
                }
            }
        }
        if (!onSale) {
            continue;
        }
        Json features = Json::array();
        for (const QString& line : lines) {
            features.push_back({{"feature", toStdString(line)}, {"support", true}});
        }
        plan.features = toQString(features.dump());
        m_planShopIds.insert(plan.id, shopIds);
        m_planPrices.insert(plan.id, prices);
        plans.append(Plan(std::move(plan)));
    }
    co_return plans;
}

QCoro::Task<QList<PaymentMethod>> VexlAdapter::getPaymentMethods() {
    const Json body = co_await getJson(QStringLiteral("/api/v1/getconfig"), false);
    const JsonRead envelope(body, QStringLiteral("getconfig"));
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
    request.query = {{QStringLiteral("shopcoupon"), code},
                     {QStringLiteral("shopid"), QString::number(planId)}};
    const Json body = co_await sendJson(std::move(request), true);
    assertRet(body);
    const JsonRead envelope(body, QStringLiteral("Coupon"));
    qint64 discount = 0;
    if (const Json* data = envelope.readOptionalObject("data")) {
        discount = roundToFen(
            JsonRead(*data, QStringLiteral("Coupon.data")).readNumber("coupon_price", 0));
    }
    co_return Coupon(code, discount);
}

QCoro::Task<QString> VexlAdapter::createOrder(CreateOrderParams params) {
    co_return orderReference(params.planId(), params.period());
}

QCoro::Task<PayResult> VexlAdapter::checkout(QString reference, qint64 methodId) {
    qint64 shopItemId = 0;
    double price = 0;
    if (reference.contains(u':')) {
        const qsizetype colon = reference.indexOf(u':');
        const qint64 planId = parseInteger(reference.left(colon));
        const SubscriptionPeriod period = SubscriptionPeriod::fromName(reference.mid(colon + 1))
                                              .value_or(SubscriptionPeriod::monthly);
        const auto shopIds = m_planShopIds.constFind(planId);
        if (shopIds == m_planShopIds.constEnd() || !shopIds->contains(period)) {
            throw PanelRequestError(QStringLiteral("商品信息已过期，请退出商店页重新进入"));
        }
        shopItemId = shopIds->value(period);
        price = m_planPrices.value(planId).value(period, 0);
    } else {
        shopItemId = parseInteger(reference);
    }

    if (methodId != 0) {
        Json requestBody = Json{
            {"shopid", shopItemId}, {"type", toStdString(channelCode(methodId))}, {"price", price}};
        const Json body = co_await postJson(QStringLiteral("/api/v1/bob/payment/purchase"),
                                            std::move(requestBody), true);
        assertRet(body);
        const JsonRead read(body, QStringLiteral("PayResult"));
        QString address = looseString(read, "url");
        if (address.isEmpty()) {
            address = looseString(read, "data");
        }
        address = address.trimmed();
        if (const QString tradeNo = looseString(read, "trade_no"); !tradeNo.isEmpty()) {
            m_tradeNumbers.insert(reference, tradeNo);
        }
        if (address.startsWith(QStringLiteral("http"))) {
            co_return PayResult(PayResult::paymentPage, address);
        }
        co_return PayResult(PayResult::finished, looseString(read, "msg").isEmpty()
                                                     ? QStringLiteral("支付成功")
                                                     : looseString(read, "msg"));
    }
    Json requestBody = Json{{"shopid", shopItemId}};
    const Json body = co_await postJson(QStringLiteral("/api/v1/bob/payment/wallet"),
                                        std::move(requestBody), true);
    assertRet(body);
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
        order.id = orderIdText(read);
        order.shop = read.readOptionalString("shop");
        order.period = QStringLiteral("一次性");
        order.total = parsePriceFen(read.readString("total", QStringLiteral("0")));
        order.status = read.readString("status", QStringLiteral("active")) == u"expired" ? 2 : 1;
        order.createdAt = parseDatetime(read.readString("datetime", {}));
        orders.append(Order(std::move(order)));
    }
    co_return orders;
}

QString VexlAdapter::orderIdText(const JsonRead& read) {
    const Json* id = read.find("id");
    if (id == nullptr) {
        return {};
    }
    return id->is_string() ? toQString(id->get<std::string>()) : toQString(id->dump());
}

QCoro::Task<OrderStatus> VexlAdapter::checkOrderStatus(QString orderId) {
    const QString wanted = m_tradeNumbers.value(orderId, orderId);
    try {
        const Json body = co_await getJson(QStringLiteral("/api/v1/order"), true);
        assertRet(body);
        const JsonRead envelope(body, QStringLiteral("order"));
        const Json* data = envelope.readOptionalArray("data");
        if (data != nullptr) {
            for (const Json& element : *data) {
                const JsonRead read(element, QStringLiteral("Order"));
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
    Json requestBody = Json{{"amount", amount}, {"type", toStdString(channel)}};
    const Json body = co_await postJson(QStringLiteral("/api/v1/bob/payment/topup"),
                                        std::move(requestBody), true);
    assertRet(body);
    const JsonRead read(body, QStringLiteral("PayResult"));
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
        result.active = BackpackItem::fromJson(*active);
    }
    if (const Json* standby = read.readOptionalArray("standby")) {
        for (const Json& item : *standby) {
            result.standby.append(BackpackItem::fromJson(item));
        }
    }
    result.canSwitch = read.readBool("can_switch", true);
    result.nextSwitch = read.readOptionalString("next_switch");
    co_return BackpackResult(std::move(result));
}

QCoro::Task<> VexlAdapter::activateBackpack(qint64 itemId) {
    Json requestBody = Json{{"bought_id", itemId}};
    const Json body = co_await postJson(QStringLiteral("/api/v1/backpack/activate"),
                                        std::move(requestBody), true);
    assertRet(body);
}

}  // namespace veyra
