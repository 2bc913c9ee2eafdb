/*
 * Serializes a registration request into the panel's JSON body.
 */
#include "panel/models/register_params.h"

namespace veyra {

RegisterParams::RegisterParams(Fields fields) : m_fields(std::move(fields)) {}

Json RegisterParams::toJson() const {
    Json json = Json::object();
    json["email"] = toStdString(m_fields.email);
    json["password"] = toStdString(m_fields.password);
    // Only an absent optional is omitted; an empty text is still sent.
    if (m_fields.inviteCode) {
        json["invite_code"] = toStdString(*m_fields.inviteCode);
    }
    if (m_fields.emailCode) {
        json["email_code"] = toStdString(*m_fields.emailCode);
    }
    return json;
}

}  // namespace veyra
