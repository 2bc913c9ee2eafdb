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

namespace {
constexpr int kFailureToastMs = 5000;
constexpr int kMainButtonHeight = 48;
constexpr int kFieldGap = 12;
}  // namespace

ForgotPasswordPage::ForgotPasswordPage(AppContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_scaffold(new SignInScaffold(this)) {
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_scaffold);
    buildHeader();
    buildForm();
    connect(m_scaffold->chatButton(), &CrispFab::requested, this,
            &ForgotPasswordPage::customerServiceRequested);
}

void ForgotPasswordPage::buildHeader() {
    QVBoxLayout* column = m_scaffold->column();
    Button* back = addBackButton(m_scaffold);
    connect(back, &Button::clicked, this, &ForgotPasswordPage::closeRequested);
    column->addSpacing(8);
    LogoMarkStyle mark;
    mark.size = 70;
    mark.radius = 18;
    mark.fallbackIcon = QStringLiteral("lock_reset");
    mark.iconSize = 36;
    column->addWidget(new LogoMark(mark, m_scaffold->columnWidget()), 0, Qt::AlignHCenter);
    column->addSpacing(16);
    m_scaffold->addLabel(QStringLiteral("重置密码"), Theme::font(26, QFont::Bold),
                         &ColorScheme::onSurface);
    column->addSpacing(6);
    m_scaffold->addLabel(QStringLiteral("通过邮箱验证码安全重置密码"), Theme::font(14),
                         &ColorScheme::onSurfaceVariant);
    column->addSpacing(28);
}

void ForgotPasswordPage::buildForm() {
    QWidget* parent = m_scaffold->columnWidget();
    QVBoxLayout* column = m_scaffold->column();

    m_email = new TextField(QStringLiteral("邮箱"), parent);
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->setLeadingIcon(QStringLiteral("mail"));
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_email->setCheck(checkEmail);
    column->addWidget(m_email);
    column->addSpacing(kFieldGap);

    m_codeRow = new EmailCodeRow(
        m_container.panelAdapterProvider(), CodePurpose::passwordReset,
        [email = QPointer<TextField>(m_email)] { return email ? email->text() : QString(); },
        parent);
    m_codeRow->codeField()->setHint(QStringLiteral("验证码"));
    m_codeRow->codeField()->setCheck(checkVerificationCode);
    column->addWidget(m_codeRow);
    column->addSpacing(kFieldGap);

    m_newPassword = new TextField(QStringLiteral("新密码"), parent);
    m_newPassword->setObjectName(QStringLiteral("passwordField"));
    m_newPassword->setLeadingIcon(QStringLiteral("lock"));
    m_newPassword->setPasswordMode(true);
    m_newPassword->setCheck(checkPassword);
    column->addWidget(m_newPassword);
    column->addSpacing(24);

    m_submit = new Button(QStringLiteral("重置密码"), ButtonVariant::filled, parent);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setFixedHeight(kMainButtonHeight);
    column->addWidget(m_submit);
    column->addSpacing(12);
    Button* backToLogin = addBackToLoginRow(m_scaffold, QStringLiteral("想起密码了？"));

    connect(m_submit, &Button::clicked, this, [this] { resetPassword(); });
    connect(m_newPassword, &TextField::returnPressed, this, [this] { resetPassword(); });
    connect(backToLogin, &Button::clicked, this, &ForgotPasswordPage::closeRequested);
}

QCoro::Task<> ForgotPasswordPage::resetPassword() {
    if (m_resetting) {
        co_return;
    }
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

void ForgotPasswordPage::setResetting(bool resetting) {
    m_resetting = resetting;
    m_submit->setBusy(resetting);
}

}  // namespace veyra
