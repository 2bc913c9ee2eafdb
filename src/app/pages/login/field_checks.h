#pragma once

#include <QString>

namespace veyra {

// The checks the sign-in, registration and reset forms run when they are submitted. Each returns
// the message shown under the field, or an empty string when the value passes.
QString checkEmail(const QString& text);
QString checkPassword(const QString& text);
QString checkVerificationCode(const QString& text);

}  // namespace veyra
