/*
 * Holds the email, password and optional invite and email codes of a sign-up, and builds the
 * request body from them.
 */
#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace veyra {

// What the registration screen submits.
class RegisterParams {
public:
    // The two codes stay unset until given; toJson leaves out each one that is unset.
    struct Fields {
        QString email{};
        QString password{};
        std::optional<QString> inviteCode{};
        std::optional<QString> emailCode{};

        bool operator==(const Fields&) const = default;
    };

    // Takes the fields as they are, with no checks on the email or password.
    explicit RegisterParams(Fields fields);

    const QString& email() const { return m_fields.email; }
    const QString& password() const { return m_fields.password; }
    const std::optional<QString>& inviteCode() const { return m_fields.inviteCode; }
    const std::optional<QString>& emailCode() const { return m_fields.emailCode; }

    // {"email", "password", then "invite_code" and "email_code" only when given}.
    Json toJson() const;

    bool operator==(const RegisterParams&) const = default;

private:
    Fields m_fields;
};

}  // namespace veyra
