#pragma once

#include "core/json.h"
#include "panel/models/subscription_period.h"

#include <QString>

#include <optional>

namespace veyra {

// The state of an order, with its panel value and its label.
class OrderStatus {
public:
    enum Member {
        pending = 0,
        paid = 1,
        cancelled = 2,
        completed = 3,
    };

    constexpr OrderStatus(Member member) : m_member(member) {}

    // The member with that value; pending for any other value.
    static OrderStatus fromValue(qint64 value);

    constexpr Member member() const { return m_member; }
    constexpr int value() const { return static_cast<int>(m_member); }
    QString label() const;  // "待支付", "已支付", "已取消", "已完成"

    constexpr bool operator==(const OrderStatus&) const = default;

private:
    Member m_member;
};

// One purchase record; money in fen, time in Unix seconds.
class Order {
public:
    struct Fields {
        QString id{};
        std::optional<QString> shop{};
        QString period{};
        qint64 total = 0;
        qint64 status = OrderStatus::pending;  // an OrderStatus value
        qint64 createdAt = 0;                  // 0 when unknown

        bool operator==(const Fields&) const = default;
    };

    explicit Order(Fields fields);

    const QString& id() const { return m_fields.id; }
    const std::optional<QString>& shop() const { return m_fields.shop; }
    const QString& period() const { return m_fields.period; }
    qint64 total() const { return m_fields.total; }
    qint64 status() const { return m_fields.status; }
    qint64 createdAt() const { return m_fields.createdAt; }

    bool operator==(const Order&) const = default;

private:
    Fields m_fields;
};

// What the plan screen asks to buy.
class CreateOrderParams {
public:
    CreateOrderParams(qint64 planId, SubscriptionPeriod period,
                      std::optional<QString> couponCode = std::nullopt);

    qint64 planId() const { return m_planId; }
    SubscriptionPeriod period() const { return m_period; }
    const std::optional<QString>& couponCode() const { return m_couponCode; }

    // {"plan_id", "period": the period's price key, "coupon_code" only when given}.
    Json toJson() const;

    bool operator==(const CreateOrderParams&) const = default;

private:
    qint64 m_planId;
    SubscriptionPeriod m_period;
    std::optional<QString> m_couponCode;
};

}  // namespace veyra
