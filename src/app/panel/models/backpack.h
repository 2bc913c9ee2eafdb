#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace veyra {

// One bought plan in the account's inventory, in the panel's own JSON form.
class BackpackItem {
public:
    struct Fields {
        qint64 id = 0;
        QString shopName = QStringLiteral("未知套餐");
        qint64 planDays = 0;
        qint64 planTraffic = 0;
        QString datetime{};
        std::optional<QString> classExpire{};
        std::optional<qint64> remainingDays{};
        std::optional<qint64> transferEnable{};
        std::optional<qint64> usedTraffic{};

        bool operator==(const Fields&) const = default;
    };

    explicit BackpackItem(Fields fields);

    // Every key optional with the defaults above; throws PanelFormatError on a mistyped key,
    // including the unkept "status", "price", "plan_class" and "activated_at".
    static BackpackItem fromJson(const Json& json);

    qint64 id() const { return m_fields.id; }
    const QString& shopName() const { return m_fields.shopName; }
    qint64 planDays() const { return m_fields.planDays; }
    qint64 planTraffic() const { return m_fields.planTraffic; }
    const QString& datetime() const { return m_fields.datetime; }
    const std::optional<QString>& classExpire() const { return m_fields.classExpire; }
    const std::optional<qint64>& remainingDays() const { return m_fields.remainingDays; }
    const std::optional<qint64>& transferEnable() const { return m_fields.transferEnable; }
    const std::optional<qint64>& usedTraffic() const { return m_fields.usedTraffic; }

    bool operator==(const BackpackItem&) const = default;

private:
    Fields m_fields;
};

// The plan in use, the plans waiting, and whether the once-a-month switch is available.
class BackpackResult {
public:
    struct Fields {
        std::optional<BackpackItem> active{};
        QList<BackpackItem> standby{};
        bool canSwitch = true;
        std::optional<QString> nextSwitch{};  // as the panel words it

        bool operator==(const Fields&) const = default;
    };

    explicit BackpackResult(Fields fields);

    const std::optional<BackpackItem>& active() const { return m_fields.active; }
    const QList<BackpackItem>& standby() const { return m_fields.standby; }
    bool canSwitch() const { return m_fields.canSwitch; }
    const std::optional<QString>& nextSwitch() const { return m_fields.nextSwitch; }

    bool operator==(const BackpackResult&) const = default;

private:
    Fields m_fields;
};

}  // namespace veyra
