#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace veyra {

// The signed-in account. Money in fen, traffic in bytes, times in Unix seconds.
class UserInfo {
public:
    struct Fields {
        std::optional<qint64> id{};
        QString email{};
        qint64 transferEnable = 0;
        std::optional<qint64> expiredAt{};
        qint64 balance = 0;
        qint64 commissionBalance = 0;
        std::optional<qint64> planId{};
        std::optional<QString> className{};  // never part of the JSON form
        qint64 deviceLimit = 0;
        bool banned = false;
        QString uuid{};
        std::optional<qint64> telegramId{};
        bool remindExpire = false;
        bool remindTraffic = false;

        bool operator==(const Fields&) const = default;
    };

    explicit UserInfo(Fields fields);

    // The cache form. Requires "email", "transfer_enable" and "uuid"; throws PanelFormatError
    // on a missing required key or any mistyped key.
    static UserInfo fromJson(const Json& json);
    // Keys in their fixed order; "id" only when known; flags written as 1 or 0.
    Json toJson() const;

    // A copy with only className replaced (none clears it).
    UserInfo copyWith(std::optional<QString> className) const;

    const std::optional<qint64>& id() const { return m_fields.id; }
    const QString& email() const { return m_fields.email; }
    qint64 transferEnable() const { return m_fields.transferEnable; }
    const std::optional<qint64>& expiredAt() const { return m_fields.expiredAt; }
    qint64 balance() const { return m_fields.balance; }
    qint64 commissionBalance() const { return m_fields.commissionBalance; }
    const std::optional<qint64>& planId() const { return m_fields.planId; }
    const std::optional<QString>& className() const { return m_fields.className; }
    qint64 deviceLimit() const { return m_fields.deviceLimit; }
    bool banned() const { return m_fields.banned; }
    const QString& uuid() const { return m_fields.uuid; }
    const std::optional<qint64>& telegramId() const { return m_fields.telegramId; }
    bool remindExpire() const { return m_fields.remindExpire; }
    bool remindTraffic() const { return m_fields.remindTraffic; }

    const Fields& fields() const { return m_fields; }

    bool operator==(const UserInfo&) const = default;

private:
    Fields m_fields;
};

}  // namespace veyra
