/*
 * Builds the password-reset form on a SignInScaffold and sends the reset request through the panel
 * adapter. The constructor lays out the header and then the form, each helper appending to the
 * scaffold's column in order, and wires the chat button and both back routes to the page's
 * signals. Submitting, by the button or by Return in the new-password field, runs resetPassword,
 * which validates all three fields and sends only the trimmed address. On failure it shows an
 * error toast and re-enables the form; on success it shows a toast and asks to close. m_resetting,
 * set through setResetting, keeps a second submit from starting while one is awaited.
 */
#include "pages/forgot_password/forgot_password_page.h"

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

ForgotPasswordPage::ForgotPasswordPage(AppContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_scaffold(new SignInScaffold(this)) {
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_scaffold);
    // The header must be built before the form, because both append to the scaffold's column in
    // call order.
    buildHeader();
    buildForm();
    connect(m_scaffold->chatButton(), &CrispFab::requested, this,
            &ForgotPasswordPage::customerServiceRequested);
}

void ForgotPasswordPage::buildHeader() {
    LogoMarkStyle mark;
    mark.size = 70;
    mark.radius = 18;
    mark.fallbackIcon = QStringLiteral("lock_reset");
    mark.iconSize = 36;
    Button* back = addPushedPageHeader(m_scaffold, mark, QStringLiteral("重置密码"),
                                       QStringLiteral("通过邮箱验证码安全重置密码"));
    connect(back, &Button::clicked, this, &ForgotPasswordPage::closeRequested);
}

void ForgotPasswordPage::buildForm() {
    QWidget* parent = m_scaffold->columnWidget();
    QVBoxLayout* column = m_scaffold->column();

    m_email = addEmailField(m_scaffold, QStringLiteral("邮箱"));
    column->addSpacing(kSignInFieldGap);

    // The lambda reads the e-mail field's current text each time the row asks for it. The QPointer
    // makes it return an empty string once the field has been destroyed.
    m_codeRow = new EmailCodeRow(
        m_container.panelAdapterProvider(), CodePurpose::passwordReset,
        [email = QPointer<TextField>(m_email)] { return email ? email->text() : QString(); },
        parent);
    m_codeRow->codeField()->setHint(QStringLiteral("验证码"));
    m_codeRow->codeField()->setCheck(checkVerificationCode);
    column->addWidget(m_codeRow);
    column->addSpacing(kSignInFieldGap);

    m_newPassword = addPasswordField(m_scaffold, QStringLiteral("新密码"));
    column->addSpacing(24);

    m_submit = addSubmitButton(m_scaffold, QStringLiteral("重置密码"));
    column->addSpacing(12);
    Button* backToLogin = addBackToLoginRow(m_scaffold, QStringLiteral("想起密码了？"));

    // The submit button and Return in the new-password field start the same resetPassword; the
    // task it returns is not kept.
    connect(m_submit, &Button::clicked, this, [this] { resetPassword(); });
    connect(m_newPassword, &TextField::returnPressed, this, [this] { resetPassword(); });
    connect(backToLogin, &Button::clicked, this, &ForgotPasswordPage::closeRequested);
}

QCoro::Task<> ForgotPasswordPage::resetPassword() {
    // This guard drops a second submit while a request is still awaited, whether it comes from the
    // button or from Return.
    if (m_resetting) {
        co_return;
    }
    // Each validate() is called into its own variable, with no short-circuit, so all three fields
    // show their errors at once.
    const bool emailValid = m_email->validate();
    const bool codeValid = m_codeRow->codeField()->validate();
    const bool passwordValid = m_newPassword->validate();
    if (!emailValid || !codeValid || !passwordValid) {
        co_return;
    }
    const QString email = m_email->text().trimmed();
    const QPointer<ForgotPasswordPage> self(this);
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    setResetting(true);
    // The failure is only recorded here and handled after the self check below, so a page
    // destroyed during the await is never touched.
    std::exception_ptr failure;
    try {
        co_await adapter->resetPassword(email);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) {
        co_return;
    }
    if (failure) {
        setResetting(false);
        Toast::showError(this, errorMessage(failure, ErrorMessageVariant::account),
                         kFailureToastMs);
        co_return;
    }
    Toast::show(this, QStringLiteral("密码重置成功，请重新登录"));
    Q_EMIT closeRequested();
}

// Keeps the guard flag and the button's busy look in step.
void ForgotPasswordPage::setResetting(bool resetting) {
    m_resetting = resetting;
    m_submit->setBusy(resetting);
}

}  // namespace veyra
