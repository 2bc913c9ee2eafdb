/*
 * Tests the sign-in screen against the demo backend: field checks, a successful sign-in, refusals
 * and network failures shown as toasts, and a screen deleted while its request is in flight. The
 * fixture finds the email, password and login controls by object name and fails setup if any is
 * missing. signIn types both fields and clicks the button. Faults set on the login endpoint make
 * the demo drop or delay its answer.
 */
#include <QPointer>

#include "components/button.h"
#include "components/text_field.h"
#include "pages/login/login_page.h"
#include "providers/auth_notifier.h"
#include "sign_in_fixture.h"

namespace veyra {
namespace {

class LoginPageTest : public SignInTest {
protected:
    void SetUp() override {
        settleSession();
        m_page = new LoginPage(*m_container);
        showPage(m_page);
        m_email = m_page->findChild<TextField*>(QStringLiteral("emailField"));
        m_password = m_page->findChild<TextField*>(QStringLiteral("passwordField"));
        m_loginButton = m_page->findChild<Button*>(QStringLiteral("loginButton"));
        ASSERT_NE(m_email, nullptr);
        ASSERT_NE(m_password, nullptr);
        ASSERT_NE(m_loginButton, nullptr);
    }

    void signIn(const QString& email, const QString& password) {
        type(m_email, email);
        type(m_password, password);
        click(m_loginButton);
    }

    QPointer<LoginPage> m_page;
    TextField* m_email = nullptr;
    TextField* m_password = nullptr;
    Button* m_loginButton = nullptr;
};

TEST_F(LoginPageTest, ASuccessfulSignInChangesTheSession) {
    // Spaces around the address are not part of it.
    signIn(QStringLiteral(" ") + backend().demoEmail() + QStringLiteral(" "),
           backend().demoPassword());
    // Right after the click, the screen and its button both report busy, before any answer
    // arrives.
    EXPECT_TRUE(m_page->isLoading());
    EXPECT_TRUE(m_loginButton->isBusy());
    ASSERT_TRUE(waitUntil([&] { return auth().phase() == SessionPhase::signedIn; }));
    ASSERT_TRUE(waitUntil([&] { return !m_page->isLoading(); }));
    EXPECT_EQ(auth().value()->user->email(), backend().demoEmail());
    EXPECT_FALSE(m_loginButton->isBusy());
    // A success shows no toast.
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(LoginPageTest, AWrongPasswordShowsThePanelsMessage) {
    signIn(backend().demoEmail(), QStringLiteral("not-the-password"));
    ASSERT_TRUE(waitForToast(QStringLiteral("邮箱或密码错误")))
        << toasts().join(u'|').toStdString();
    EXPECT_TRUE(isErrorToast(QStringLiteral("邮箱或密码错误")));
    // Exactly one toast appears, and the button is enabled again for another try.
    EXPECT_EQ(toasts().size(), 1);
    EXPECT_FALSE(m_page->isLoading());
    EXPECT_TRUE(m_loginButton->isEnabled());
    EXPECT_EQ(auth().phase(), SessionPhase::error);
}

TEST_F(LoginPageTest, FieldChecksStopTheSignInBeforeAnythingIsSent) {
    signIn(QStringLiteral("user.example.com"), QStringLiteral("12345"));
    EXPECT_EQ(m_email->errorText(), QStringLiteral("请输入有效邮箱"));
    EXPECT_EQ(m_password->errorText(), QStringLiteral("密码不能少于6位"));
    EXPECT_FALSE(m_page->isLoading());
    // A sign-in would have put the session into loading at once.
    EXPECT_EQ(auth().phase(), SessionPhase::signedOut);

    // Fixing only the address clears its error, but the short password still blocks the request.
    type(m_email, backend().demoEmail());
    click(m_loginButton);
    EXPECT_EQ(m_email->errorText(), QString());
    EXPECT_EQ(m_password->errorText(), QStringLiteral("密码不能少于6位"));
    EXPECT_EQ(auth().phase(), SessionPhase::signedOut);
}

TEST_F(LoginPageTest, AnUnreachablePanelShowsTheNetworkText) {
    demo::DemoFault drop;
    drop.dropConnection = true;
    // The login endpoint now closes the connection without answering.
    setFault(QStringLiteral("/api/v1/login"), drop);
    signIn(backend().demoEmail(), backend().demoPassword());
    ASSERT_TRUE(waitUntil([&] { return !m_page->isLoading(); }));
    // A connection closed unanswered is a connection error, worded for the sign-in screen.
    EXPECT_EQ(toasts(), QStringList{QStringLiteral("无法连接到服务器，请检查网络")});
}

TEST_F(LoginPageTest, AClosedScreenIsLeftAloneWhenItsRequestEnds) {
    demo::DemoFault slow;
    // A 600 ms delay keeps the request open long enough to delete the screen first.
    slow.delay = std::chrono::milliseconds(600);
    setFault(QStringLiteral("/api/v1/login"), slow);
    signIn(backend().demoEmail(), QStringLiteral("not-the-password"));
    ASSERT_TRUE(m_page->isLoading());
    delete m_page.data();
    ASSERT_TRUE(waitUntil([&] { return auth().phase() == SessionPhase::error; }));
    // Queued reactions to the failed answer get to run before the toasts are counted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(toasts().isEmpty());
}

}  // namespace
}  // namespace veyra
