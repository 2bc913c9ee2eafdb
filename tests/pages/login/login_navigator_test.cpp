/*
 * Tests the sign-in navigator, whose stack keeps the sign-in screen at the bottom and opens at
 * most one register or password-reset screen over it; that screen's back buttons pop it again.
 * Each test builds the navigator on a settled, signed-out session, works it through clicks on
 * named buttons, and reads the stack's depth and top. Further checks cover accessible names on
 * every control and the customer-service button on each screen. The reset screen's validation,
 * success, failure and code request are tested against the demo backend.
 */
#include <QPointer>
#include <QSignalSpy>

#include "components/button.h"
#include "components/page_stack.h"
#include "components/text_field.h"
#include "pages/chat/crisp_fab.h"
#include "pages/forgot_password/forgot_password_page.h"
#include "pages/login/code_countdown.h"
#include "pages/login/email_code_row.h"
#include "pages/login/login_navigator.h"
#include "pages/login/login_page.h"
#include "pages/register/register_page.h"
#include "sign_in_fixture.h"
#include "support/accessibility.h"

namespace veyra {
namespace {

class LoginNavigatorTest : public SignInTest {
protected:
    void SetUp() override {
        settleSession();
        m_navigator = new LoginNavigator(*m_container);
        showPage(m_navigator);
    }

    PageStack* stack() const { return m_navigator->stack(); }

    template <typename Page>
    Page* open(const QString& buttonName) {
        // The cast yields null when the click opened nothing or a different screen type, and
        // callers assert against that.
        Button* button = m_navigator->loginPage()->findChild<Button*>(buttonName);
        click(button);
        return qobject_cast<Page*>(stack()->top());
    }

    // Waits until the screen has slid away and is gone.
    template <typename Page>
    bool closed(const QPointer<Page>& page) {
        // The QPointer turns null once the popped screen has been deleted after its slide. The
        // stack must then hold the sign-in screen alone.
        return waitUntil([&] { return page.isNull(); }) && stack()->depth() == 1 &&
               stack()->top() == m_navigator->loginPage();
    }

    LoginNavigator* m_navigator = nullptr;
};

TEST_F(LoginNavigatorTest, EveryControlOfTheSignInScreensSaysWhatItDoes) {
    // No control on the sign-in screen may be reported as lacking an accessible name.
    EXPECT_EQ(unnamedControls(m_navigator->loginPage()), "");
    for (const char* opener : {"registerButton", "forgotPasswordButton"}) {
        SCOPED_TRACE(opener);
        Button* button = m_navigator->loginPage()->findChild<Button*>(QLatin1String(opener));
        click(button);
        QPointer<QWidget> page = stack()->top();
        ASSERT_NE(page, m_navigator->loginPage());
        EXPECT_EQ(unnamedControls(page), "");
        // Each screen is closed again, so the next opener starts from the sign-in screen.
        click(page->findChild<Button*>(QStringLiteral("backButton")));
        EXPECT_TRUE(closed(page));
    }
}

TEST_F(LoginNavigatorTest, TheSignInScreenOpensTheOthersAndTheirBackButtonsClose) {
    EXPECT_EQ(stack()->depth(), 1);
    EXPECT_EQ(stack()->top(), m_navigator->loginPage());

    // Both screens are opened and closed once with each closer name, so every screen must carry
    // both buttons.
    for (const char* closer : {"backButton", "backToLoginButton"}) {
        SCOPED_TRACE(closer);
        QPointer<QWidget> page = open<RegisterPage>(QStringLiteral("registerButton"));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(stack()->depth(), 2);
        click(page->findChild<Button*>(QLatin1String(closer)));
        EXPECT_TRUE(closed(page));

        page = open<ForgotPasswordPage>(QStringLiteral("forgotPasswordButton"));
        ASSERT_NE(page, nullptr);
        click(page->findChild<Button*>(QLatin1String(closer)));
        EXPECT_TRUE(closed(page));
    }
}

TEST_F(LoginNavigatorTest, OnlyOneScreenOpensOverTheSignInScreen) {
    Button* registerButton =
        m_navigator->loginPage()->findChild<Button*>(QStringLiteral("registerButton"));
    // A second click, and a click on the other opener, must open nothing while a screen is already
    // over the sign-in screen.
    click(registerButton);
    click(registerButton);
    click(m_navigator->loginPage()->findChild<Button*>(QStringLiteral("forgotPasswordButton")));
    EXPECT_EQ(stack()->depth(), 2);
    EXPECT_NE(qobject_cast<RegisterPage*>(stack()->top()), nullptr);
}

TEST_F(LoginNavigatorTest, EveryScreenOffersTheCustomerServiceButton) {
    QSignalSpy requested(m_navigator, &LoginNavigator::customerServiceRequested);
    // The first request comes from the sign-in screen's button; the register screen's button adds
    // the second.
    click(m_navigator->loginPage()->findChild<CrispFab*>());
    auto* registerPage = open<RegisterPage>(QStringLiteral("registerButton"));
    ASSERT_NE(registerPage, nullptr);
    CrispFab* fab = registerPage->findChild<CrispFab*>();
    ASSERT_NE(fab, nullptr);
    EXPECT_EQ(fab->toolTip(), QStringLiteral("在线客服"));
    // It floats over the bottom-right corner of the screen.
    EXPECT_GT(fab->geometry().center().x(), registerPage->width() * 3 / 4);
    EXPECT_GT(fab->geometry().center().y(), registerPage->height() * 3 / 4);
    click(fab);
    EXPECT_EQ(requested.size(), 2);
}

TEST_F(LoginNavigatorTest, ASuccessfulResetSaysSoAndReturnsToSignIn) {
    QPointer<ForgotPasswordPage> page =
        open<ForgotPasswordPage>(QStringLiteral("forgotPasswordButton"));
    ASSERT_NE(page, nullptr);
    auto* email = page->findChild<TextField*>(QStringLiteral("emailField"));
    auto* newPassword = page->findChild<TextField*>(QStringLiteral("passwordField"));
    auto* submit = page->findChild<Button*>(QStringLiteral("submitButton"));
    TextField* code = page->codeRow()->codeField();

    // Every field is checked, the code included.
    click(submit);
    EXPECT_EQ(email->errorText(), QStringLiteral("请输入有效邮箱"));
    EXPECT_EQ(code->errorText(), QStringLiteral("请输入验证码"));
    EXPECT_EQ(newPassword->errorText(), QStringLiteral("密码不能少于6位"));
    // Failed field checks must not start the reset.
    EXPECT_FALSE(page->isResetting());

    // With the demo account's address, code 123456 and a new password, the reset succeeds with a
    // toast, and the screen then pops itself.
    type(email, backend().demoEmail());
    type(code, QStringLiteral("123456"));
    type(newPassword, QStringLiteral("new-password"));
    click(submit);
    EXPECT_TRUE(page->isResetting());
    ASSERT_TRUE(waitForToast(QStringLiteral("密码重置成功，请重新登录")))
        << toasts().join(u'|').toStdString();
    EXPECT_TRUE(closed(page));
}

TEST_F(LoginNavigatorTest, AFailedResetStaysOnTheScreen) {
    QPointer<ForgotPasswordPage> page =
        open<ForgotPasswordPage>(QStringLiteral("forgotPasswordButton"));
    ASSERT_NE(page, nullptr);
    // The demo refuses an address it does not know. The screen shows an error toast, clears its
    // busy state and stays on top.
    type(page->findChild<TextField*>(QStringLiteral("emailField")),
         QStringLiteral("stranger@example.com"));
    type(page->codeRow()->codeField(), QStringLiteral("123456"));
    type(page->findChild<TextField*>(QStringLiteral("passwordField")),
         QStringLiteral("new-password"));
    click(page->findChild<Button*>(QStringLiteral("submitButton")));
    ASSERT_TRUE(waitForToast(QStringLiteral("此邮箱未注册"))) << toasts().join(u'|').toStdString();
    EXPECT_TRUE(isErrorToast(QStringLiteral("此邮箱未注册")));
    EXPECT_FALSE(page->isResetting());
    EXPECT_EQ(stack()->top(), page.data());
}

TEST_F(LoginNavigatorTest, TheResetCodeButtonAsksForAResetMail) {
    auto* page = open<ForgotPasswordPage>(QStringLiteral("forgotPasswordButton"));
    ASSERT_NE(page, nullptr);
    // An hour-long tick freezes the countdown, so the button still shows its starting 60s when the
    // test reads it.
    page->codeRow()->countdown()->setTickInterval(std::chrono::hours(1));
    QStringList mails;
    // Every line the demo prints is collected; exactly one, the reset mail, may appear.
    QObject::connect(&backend(), &demo::DemoBackend::consoleLine, m_window.get(),
                     [&](const QString& line) { mails.append(line); });
    type(page->findChild<TextField*>(QStringLiteral("emailField")), backend().demoEmail());
    click(page->codeRow()->codeButton());
    ASSERT_TRUE(waitForToast(QStringLiteral("重置验证码已发送")))
        << toasts().join(u'|').toStdString();
    ASSERT_EQ(mails.size(), 1);
    EXPECT_TRUE(mails.constFirst().contains(QStringLiteral("重置密码")));
    EXPECT_EQ(page->codeRow()->codeButton()->text(), QStringLiteral("60s"));
}

}  // namespace
}  // namespace veyra
