/*
 * Converts UserInfo to and from its JSON cache form through JsonRead. copyWith sets the plan class
 * name, which the JSON form never carries.
 */
#include "panel/models/user_info.h"

#include "panel/models/json_read.h"

namespace veyra {

UserInfo::UserInfo(Fields fields) : m_fields(std::move(fields)) {}

UserInfo UserInfo::fromJson(const Json& json) {
    const JsonRead in(json, QStringLiteral("UserInfo"));
    // readString and readInt without a default make email, transfer_enable and uuid required.
    // className is always none after a read, so a caller that needs it must set it again with
    // copyWith.
    return UserInfo({
        .id = in.readOptionalInt("id"),
        .email = in.readString("email"),
        .transferEnable = in.readInt("transfer_enable"),
        .expiredAt = in.readOptionalInt("expired_at"),
        .balance = in.readInt("balance", 0),
        .commissionBalance = in.readInt("commission_balance", 0),
        .planId = in.readOptionalInt("plan_id"),
        .className = std::nullopt,
        .deviceLimit = in.readInt("device_limit", 0),
        .banned = in.readFlag("banned"),
        .uuid = in.readString("uuid"),
        .telegramId = in.readOptionalInt("telegram_id"),
        .remindExpire = in.readFlag("remind_expire"),
        .remindTraffic = in.readFlag("remind_traffic"),
    });
}

Json UserInfo::toJson() const {
    Json json = Json::object();
    // id is left out when unknown rather than written as null, unlike expired_at, plan_id and
    // telegram_id.
    if (m_fields.id) {
        json["id"] = *m_fields.id;
    }
    json["email"] = toStdString(m_fields.email);
    json["transfer_enable"] = m_fields.transferEnable;
    json["expired_at"] = toJsonOrNull(m_fields.expiredAt);
    json["balance"] = m_fields.balance;
    json["commission_balance"] = m_fields.commissionBalance;
    json["plan_id"] = toJsonOrNull(m_fields.planId);
    json["device_limit"] = m_fields.deviceLimit;
    json["banned"] = m_fields.banned ? 1 : 0;
    json["uuid"] = toStdString(m_fields.uuid);
    json["telegram_id"] = toJsonOrNull(m_fields.telegramId);
    json["remind_expire"] = m_fields.remindExpire ? 1 : 0;
    json["remind_traffic"] = m_fields.remindTraffic ? 1 : 0;
    return json;
}

// This works on a copy of m_fields, so the object it is called on keeps its own className.
UserInfo UserInfo::copyWith(std::optional<QString> className) const {
    Fields fields = m_fields;
    fields.className = std::move(className);
    return UserInfo(std::move(fields));
}

}  // namespace veyra
