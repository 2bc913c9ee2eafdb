#pragma once

#include <QString>

#include <exception>

namespace veyra {

// The sign-in screen words transport failures for a user who may be off-line; the registration
// and reset screens keep the client's own wording for everything but a refused connection.
enum class ErrorMessageVariant { signIn, account };

// How long the sign-in screens show a failed request's message.
inline constexpr int kFailureToastMs = 5000;

// The text a sign-in screen shows for a failed request: the panel's message from a rejected
// answer, a fixed text for network trouble, or the failure's own message without a leading
// "Exception: ".
QString errorMessage(const std::exception_ptr& failure, ErrorMessageVariant variant);

}  // namespace veyra
