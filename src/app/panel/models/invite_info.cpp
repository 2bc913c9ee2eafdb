/*
 * Constructors that move the given values into the invitation models, without checks or
 * conversion.
 */
#include "panel/models/invite_info.h"

namespace veyra {

InviteCode::InviteCode(QString code) : m_code(std::move(code)) {}

InvitePayback::InvitePayback(QString userName, double amount)
    : m_userName(std::move(userName)), m_amount(amount) {}

InviteInfo::InviteInfo(Fields fields) : m_fields(std::move(fields)) {}

}  // namespace veyra
