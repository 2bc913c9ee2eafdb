/*
 * Maps panel order status values to members and labels, and turns a plan purchase request into the
 * JSON body the panel expects.
 */
#include "panel/models/order.h"

namespace veyra {

OrderStatus OrderStatus::fromValue(qint64 value) {
    // pending has no case of its own: 0 and any unknown value such as 7 or -1 all land in default.
    switch (value) {
        case paid:
            return paid;
        case cancelled:
            return cancelled;
        case completed:
            return completed;
        default:
            return pending;
    }
}

QString OrderStatus::label() const {
    switch (m_member) {
        case paid:
            return QStringLiteral("已支付");
        case cancelled:
            return QStringLiteral("已取消");
        case completed:
            return QStringLiteral("已完成");
        // pending breaks out to the shared final return, which also covers a member value outside
        // the listed ones.
        case pending:
            break;
    }
    return QStringLiteral("待支付");
}

Order::Order(Fields fields) : m_fields(std::move(fields)) {}

CreateOrderParams::CreateOrderParams(qint64 planId, SubscriptionPeriod period,
                                     std::optional<QString> couponCode)
    : m_planId(planId), m_period(period), m_couponCode(std::move(couponCode)) {}

Json CreateOrderParams::toJson() const {
    Json json = Json::object();
    json["plan_id"] = m_planId;
    json["period"] = toStdString(m_period.apiKey());
    // Only an absent coupon is left out; an empty text is still sent as "coupon_code".
    if (m_couponCode) {
        json["coupon_code"] = toStdString(*m_couponCode);
    }
    return json;
}

}  // namespace veyra
