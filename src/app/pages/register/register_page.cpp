/*
 * Builds the registration form inside a SignInScaffold and runs the sign-up. The constructor lays
 * out the header and then the form, and the submit button, the invite field's return key and the
 * back rows are wired to the page. registerAccount validates the e-mail and password fields and
 * sends the registration through the panel adapter. If the page and the auth notifier still exist,
 * it then signs in with the same credentials. m_registering blocks a second submit while one runs
 * and drives the button's busy state: a failure clears it and shows a toast, while success leaves
 * it set.
 */
#include "pages/register/register_page.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/text_field.h"
#include "components/theme.h"
#include "components/toast.h"
#include "pages/chat/crisp_fab.h"
#include "pages/login/email_code_row.h"
#include "pages/login/error_message.h"
#include "pages/login/field_checks.h"
#include "pages/login/logo_mark.h"
#include "pages/login/sign_in_parts.h"
#include "pages/login/sign_in_scaffold.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/app_container.h"

namespace veyra {

RegisterPage::RegisterPage(AppContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_scaffold(new SignInScaffold(this)) {
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_scaffold);
    buildHeader();
    buildForm();
    connect(m_scaffold->chatButton(), &CrispFab::requested, this,
            &RegisterPage::customerServiceRequested);
}

void RegisterPage::buildHeader() {
    LogoMarkStyle logo;
    logo.size = 70;
    logo.radius = 18;
    logo.iconSize = 36;
    logo.imagePath = LogoMark::appLogoPath();
    Button* back = addPushedPageHeader(m_scaffold, logo, QStringLiteral("注册账号"),
                                       QStringLiteral("创建 Veyra 账号，开始安全上网"));
    connect(back, &Button::clicked, this, &RegisterPage::closeRequested);
}

void RegisterPage::buildForm() {
    QWidget* parent = m_scaffold->columnWidget();
    QVBoxLayout* column = m_scaffold->column();

    m_email = addEmailField(m_scaffold, QStringLiteral("邮箱地址"));
    column->addSpacing(kSignInFieldGap);

    // The e-mail is read through a QPointer each time a code is requested, so the row gets
    // whatever the field holds then, or an empty string once the field is gone.
    m_codeRow = new EmailCodeRow(
        m_container.panelAdapterProvider(), CodePurpose::registration,
        [email = QPointer<TextField>(m_email)] { return email ? email->text() : QString(); },
        parent);
    m_codeRow->codeField()->setHint(QStringLiteral("邮箱验证码"));
    m_codeRow->codeField()->setLeadingIcon(QStringLiteral("verified"));
    column->addWidget(m_codeRow);
    column->addSpacing(kSignInFieldGap);

    m_password = addPasswordField(m_scaffold, QStringLiteral("密码"));
    column->addSpacing(kSignInFieldGap);

    m_invite = new TextField(QStringLiteral("邀请码（可选）"), parent);
    m_invite->setObjectName(QStringLiteral("inviteField"));
    m_invite->setLeadingIcon(QStringLiteral("gift"));
    column->addWidget(m_invite);
    column->addSpacing(24);

    m_submit = addSubmitButton(m_scaffold, QStringLiteral("注册"));
    column->addSpacing(12);
    Button* backToLogin = addBackToLoginRow(m_scaffold, QStringLiteral("已有账号？"));

    // The coroutine is started and its task is not awaited; the m_registering check inside keeps
    // repeated clicks from overlapping.
    connect(m_submit, &Button::clicked, this, [this] { registerAccount(); });
    // Return in the invite field, the last field, submits the same way as the button.
    connect(m_invite, &TextField::returnPressed, this, [this] { registerAccount(); });
    connect(backToLogin, &Button::clicked, this, &RegisterPage::closeRequested);
}

QCoro::Task<> RegisterPage::registerAccount() {
    // A submit arriving while one is in flight, from either the button or the return key, is
    // dropped.
    if (m_registering) {
        co_return;
    }
    // Both fields are validated before either result is checked, so each field shows its own error
    // at once instead of the password staying unmarked when the e-mail fails.
    const bool emailValid = m_email->validate();
    const bool passwordValid = m_password->validate();
    if (!emailValid || !passwordValid) {
        co_return;
    }
    const QString email = m_email->text().trimmed();
    const QString password = m_password->text();
    // The invite and verification codes are trimmed like the e-mail, but the password is sent
    // exactly as typed.
    RegisterParams params({.email = email,
                           .password = password,
                           .inviteCode = m_invite->text().trimmed(),
                           .emailCode = m_codeRow->codeField()->text().trimmed()});
    // Taken before the first co_await: the page may be deleted while suspended, so self and auth
    // are checked afterwards, and the shared_ptr copy keeps the adapter alive for the call.
    const QPointer<RegisterPage> self(this);
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    const QPointer<AuthNotifier> auth(&m_container.authNotifierProvider());
    setRegistering(true);
    std::exception_ptr failure;
    try {
        co_await adapter->registerAccount(std::move(params));
        // A screen closed meanwhile leaves the new account signed out.
        if (self && auth) {
            co_await auth->login(email, password);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || !failure) {
        // On success the session change takes the user on; the button stays busy until then.
        co_return;
    }
    // Only a failure with the page still alive gets here: the button is freed for another try
    // before the reason is shown.
    setRegistering(false);
    Toast::showError(this, errorMessage(failure, ErrorMessageVariant::account), kFailureToastMs);
}

void RegisterPage::setRegistering(bool registering) {
    m_registering = registering;
    m_submit->setBusy(registering);
}

}  // namespace veyra
