#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace veyra {

// The account's plan state: usage and allowance in bytes, expiry in Unix seconds.
class SubscribeInfo {
public:
    struct Fields {
        std::optional<qint64> planId{};
        std::optional<qint64> expiredAt{};
        qint64 u = 0;
        qint64 d = 0;
        qint64 transferEnable = 0;
        qint64 deviceLimit = 0;
        qint64 aliveIp = 0;
        QString subscribeUrl{};  // empty when unknown
        std::optional<qint64> resetDay{};

        bool operator==(const Fields&) const = default;
    };

    explicit SubscribeInfo(Fields fields);

    // The cache form: every key optional (absent integers are 0); throws PanelFormatError on a
    // mistyped key.
    static SubscribeInfo fromJson(const Json& json);
    // All keys in their fixed order; unknown values written as null.
    Json toJson() const;

    const std::optional<qint64>& planId() const { return m_fields.planId; }
    const std::optional<qint64>& expiredAt() const { return m_fields.expiredAt; }
    qint64 u() const { return m_fields.u; }
    qint64 d() const { return m_fields.d; }
    qint64 transferEnable() const { return m_fields.transferEnable; }
    qint64 deviceLimit() const { return m_fields.deviceLimit; }
    qint64 aliveIp() const { return m_fields.aliveIp; }
    const QString& subscribeUrl() const { return m_fields.subscribeUrl; }
    const std::optional<qint64>& resetDay() const { return m_fields.resetDay; }

    const Fields& fields() const { return m_fields; }

    bool operator==(const SubscribeInfo&) const = default;

private:
    Fields m_fields;
};

}  // namespace veyra
