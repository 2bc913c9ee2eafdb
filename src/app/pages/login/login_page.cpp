/*
 * Builds the sign-in screen into one SignInScaffold column, in a fixed order: header, form,
 * footer. Each step appends widgets and spacings to that column, so swapping the build calls
 * reorders the screen. login validates both fields, awaits the AuthNotifier's login and shows an
 * error toast on failure. m_loading stops a second sign-in while one is running and drives the
 * button's busy state.
 */
#include "pages/login/login_page.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/text_field.h"
#include "components/theme.h"
#include "components/toast.h"
#include "pages/chat/crisp_fab.h"
#include "pages/login/error_message.h"
#include "pages/login/field_checks.h"
#include "pages/login/logo_mark.h"
#include "pages/login/sign_in_decorations.h"
#include "pages/login/sign_in_parts.h"
#include "pages/login/sign_in_scaffold.h"
#include "providers/app_container.h"

namespace veyra {

LoginPage::LoginPage(AppContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_scaffold(new SignInScaffold(this)) {
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_scaffold);
    buildHeader();
    buildForm();
    buildFooter();
    // The floating chat button's request is forwarded as customerServiceRequested.
    connect(m_scaffold->chatButton(), &CrispFab::requested, this,
            &LoginPage::customerServiceRequested);
}

void LoginPage::buildHeader() {
    QVBoxLayout* column = m_scaffold->column();
    LogoMarkStyle logo;
    // Asks for the app's SVG; LogoMark draws its fallback icon if the image cannot be loaded.
    logo.imagePath = LogoMark::appLogoPath();
    column->addWidget(new LogoMark(logo, m_scaffold->columnWidget()), 0, Qt::AlignHCenter);
    column->addSpacing(12);
    m_scaffold->addLabel(QStringLiteral("Veyra"), Theme::font(34, QFont::Bold),
                         &ColorScheme::onSurface);
    column->addSpacing(4);
    m_scaffold->addLabel(QStringLiteral("Secure · Fast · Reliable"), Theme::font(14),
                         &ColorScheme::onSurfaceVariant);
    column->addSpacing(24);
}

void LoginPage::buildForm() {
    QWidget* parent = m_scaffold->columnWidget();
    QVBoxLayout* column = m_scaffold->column();

    m_email = addEmailField(m_scaffold, QStringLiteral("邮箱地址"));
    column->addSpacing(12);

    m_password = addPasswordField(m_scaffold, QStringLiteral("密码"));

    auto* forgot = new Button(QStringLiteral("忘记密码？"), ButtonVariant::text, parent);
    forgot->setObjectName(QStringLiteral("forgotPasswordButton"));
    column->addWidget(forgot, 0, Qt::AlignRight);
    column->addSpacing(8);

    m_loginButton = addSubmitButton(m_scaffold, QStringLiteral("登录"));
    m_loginButton->setObjectName(QStringLiteral("loginButton"));

    connect(forgot, &Button::clicked, this, &LoginPage::forgotPasswordRequested);
    connect(m_loginButton, &Button::clicked, this, [this] { login(); });
    // Return in the e-mail field moves to the password field. Return in the password field
    // submits, by the same path as the button.
    connect(m_email, &TextField::returnPressed, this,
            [this] { m_password->lineEdit()->setFocus(); });
    connect(m_password, &TextField::returnPressed, this, [this] { login(); });
}

void LoginPage::buildFooter() {
    QWidget* parent = m_scaffold->columnWidget();
    QVBoxLayout* column = m_scaffold->column();
    column->addSpacing(20);
    column->addWidget(new TextDivider(QStringLiteral("还没有账号？"), parent));
    column->addSpacing(16);
    auto* registerButton =
        new Button(QStringLiteral("注册新账号"), ButtonVariant::outlined, parent);
    registerButton->setObjectName(QStringLiteral("registerButton"));
    registerButton->setFixedHeight(kMainButtonHeight);
    column->addWidget(registerButton);
    column->addSpacing(22);
    column->addWidget(makeFeatureMarksRow(parent));
    column->addSpacing(14);
    m_scaffold->addLabel(QStringLiteral("登录即表示同意 服务条款 和 隐私政策"), Theme::font(12),
                         &ColorScheme::onSurfaceVariant);
    connect(registerButton, &Button::clicked, this, &LoginPage::registerRequested);
}

QCoro::Task<> LoginPage::login() {
    if (m_loading) {
        co_return;
    }
    // Both validations run before the check, so both fields show their errors at once. A
    // short-circuit && would skip the password check whenever the e-mail fails.
    const bool emailValid = m_email->validate();
    const bool passwordValid = m_password->validate();
    if (!emailValid || !passwordValid) {
        co_return;
    }
    // The e-mail is trimmed, but the password is sent exactly as typed.
    const QString email = m_email->text().trimmed();
    const QString password = m_password->text();
    // The page may be destroyed while the sign-in is awaited; self turns null then.
    const QPointer<LoginPage> self(this);
    const QPointer<AuthNotifier> auth(&m_container.authNotifierProvider());
    setLoading(true);
    std::exception_ptr failure;
    try {
        co_await auth->login(email, password);
    } catch (...) {
        failure = std::current_exception();
    }
    // If the page is gone, return without touching any member.
    if (!self) {
        co_return;
    }
    // Success shows nothing here; only failure gets a toast.
    if (failure) {
        Toast::showError(this, errorMessage(failure, ErrorMessageVariant::signIn), kFailureToastMs);
    }
    // Loading is cleared after both success and failure, so the button leaves its busy state.
    setLoading(false);
}

void LoginPage::setLoading(bool loading) {
    m_loading = loading;
    m_loginButton->setBusy(loading);
}

}  // namespace veyra
