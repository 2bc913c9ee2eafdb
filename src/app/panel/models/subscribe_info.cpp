/*
 * Converts SubscribeInfo to and from its JSON cache form through JsonRead. fromJson and toJson use
 * the same snake_case key for each field.
 */
#include "panel/models/subscribe_info.h"

#include "panel/models/json_read.h"

namespace veyra {

SubscribeInfo::SubscribeInfo(Fields fields) : m_fields(std::move(fields)) {}

SubscribeInfo SubscribeInfo::fromJson(const Json& json) {
    const JsonRead in(json, QStringLiteral("SubscribeInfo"));
    // plan_id, expired_at and reset_day keep a missing key as none. The counters fall back to 0
    // and the URL to an empty string, so a partial cache entry still builds.
    return SubscribeInfo({
        .planId = in.readOptionalInt("plan_id"),
        .expiredAt = in.readOptionalInt("expired_at"),
        .u = in.readInt("u", 0),
        .d = in.readInt("d", 0),
        .transferEnable = in.readInt("transfer_enable", 0),
        .deviceLimit = in.readInt("device_limit", 0),
        .aliveIp = in.readInt("alive_ip", 0),
        .subscribeUrl = in.readString("subscribe_url", QString()),
        .resetDay = in.readOptionalInt("reset_day"),
    });
}

Json SubscribeInfo::toJson() const {
    Json json = Json::object();
    // An unset optional is written as null rather than left out, so every key is present in the
    // output.
    json["plan_id"] = toJsonOrNull(m_fields.planId);
    json["expired_at"] = toJsonOrNull(m_fields.expiredAt);
    json["u"] = m_fields.u;
    json["d"] = m_fields.d;
    json["transfer_enable"] = m_fields.transferEnable;
    json["device_limit"] = m_fields.deviceLimit;
    json["alive_ip"] = m_fields.aliveIp;
    json["subscribe_url"] = toStdString(m_fields.subscribeUrl);
    json["reset_day"] = toJsonOrNull(m_fields.resetDay);
    return json;
}

}  // namespace veyra
