#pragma once

#include "panel/models/subscription_period.h"

#include <QString>

#include <optional>

namespace veyra {

// One shop plan with its prices in fen per period; periods not on sale have no price.
class Plan {
public:
    struct Fields {
        qint64 id = 0;
        QString name{};
        qint64 transferEnable = 0;  // monthly, bytes
        qint64 sortIndex = 0;
        QString features{};  // JSON text: [{"feature": line, "support": true}, ...]
        qint64 deviceLimit = 0;
        std::optional<qint64> monthPrice{};
        std::optional<qint64> quarterPrice{};
        std::optional<qint64> halfYearPrice{};
        std::optional<qint64> yearPrice{};
        std::optional<qint64> twoYearPrice{};

        bool operator==(const Fields&) const = default;
    };

    explicit Plan(Fields fields);

    qint64 id() const { return m_fields.id; }
    const QString& name() const { return m_fields.name; }
    qint64 transferEnable() const { return m_fields.transferEnable; }
    qint64 sortIndex() const { return m_fields.sortIndex; }
    const QString& features() const { return m_fields.features; }
    qint64 deviceLimit() const { return m_fields.deviceLimit; }
    const std::optional<qint64>& monthPrice() const { return m_fields.monthPrice; }
    const std::optional<qint64>& quarterPrice() const { return m_fields.quarterPrice; }
    const std::optional<qint64>& halfYearPrice() const { return m_fields.halfYearPrice; }
    const std::optional<qint64>& yearPrice() const { return m_fields.yearPrice; }
    const std::optional<qint64>& twoYearPrice() const { return m_fields.twoYearPrice; }

    // The price field of that period; none for three years, one-time and reset.
    std::optional<qint64> priceFor(SubscriptionPeriod period) const;

    const Fields& fields() const { return m_fields; }

    bool operator==(const Plan&) const = default;

private:
    Fields m_fields;
};

}  // namespace veyra
