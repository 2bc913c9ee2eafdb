#pragma once

#include "backend/panel_context.h"
#include "backend/panel_router.h"

#include <QHash>
#include <QString>

namespace veyra::demo {

// Sign-in, registration with an e-mailed code, password reset, the account and its plan, the
// daily check-in, invitations and the public configuration.
class AccountApi {
public:
    explicit AccountApi(PanelContext& context) : m_context(context) {}

    void addRoutes(PanelRouter& router);

    // The page behind the link of a reset e-mail: sets a new password and shows it once.
    QByteArray passwordResetPage(const QString& code);

private:
    PanelAnswer login(const PanelCall& call);
    PanelAnswer registerAccount(const PanelCall& call);
    PanelAnswer sendCode(const PanelCall& call);
    PanelAnswer sendReset(const PanelCall& call);
    PanelAnswer userInfo(const DemoAccount& account) const;
    PanelAnswer checkIn(DemoAccount& account);
    PanelAnswer inviteInfo(const DemoAccount& account) const;
    PanelAnswer publicConfig() const;
    Json userJson(const DemoAccount& account) const;

    struct EmailCode {
        QString code;
        int64_t expiresAt = 0;
    };

    PanelContext& m_context;
    QHash<QString, EmailCode> m_registrationCodes;  // by e-mail; not kept across restarts
    QHash<QString, QString> m_resetCodes;           // code -> e-mail
};

}  // namespace veyra::demo
