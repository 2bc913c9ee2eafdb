/*
 * Tests the register screen: requesting a mailed code, the 60-second lock on the code button,
 * registering with that code, refusals from the panel and field checks. Setup finds the controls
 * by name and listens to the demo backend's console, where the demo prints each code instead of
 * mailing it. A regex lifts the address and code from those lines into m_mailedCodes, and later
 * tests type the code back into the code field. Where the button text must hold still, countdown
 * ticks are slowed to an hour.
 */
#include <QPointer>
#include <QRegularExpression>

#include "components/button.h"
#include "components/text_field.h"
#include "pages/login/code_countdown.h"
#include "pages/login/email_code_row.h"
#include "pages/register/register_page.h"
#include "providers/auth_notifier.h"
#include "sign_in_fixture.h"

namespace veyra {
namespace {

class RegisterPageTest : public SignInTest {
protected:
    void SetUp() override {
        settleSession();
        m_page = new RegisterPage(*m_container);
        showPage(m_page);
        m_email = m_page->findChild<TextField*>(QStringLiteral("emailField"));
        m_password = m_page->findChild<TextField*>(QStringLiteral("passwordField"));
        m_invite = m_page->findChild<TextField*>(QStringLiteral("inviteField"));
        m_submit = m_page->findChild<Button*>(QStringLiteral("submitButton"));
        m_code = m_page->codeRow()->codeField();
        m_codeButton = m_page->codeRow()->codeButton();
        ASSERT_NE(m_email, nullptr);
        ASSERT_NE(m_password, nullptr);
        ASSERT_NE(m_invite, nullptr);
        ASSERT_NE(m_submit, nullptr);
        // The panel e-mails codes; the demo prints them instead.
        QObject::connect(&backend(), &demo::DemoBackend::consoleLine, m_window.get(),
                         [this](const QString& line) {
                             // Captures the address and the six-digit code from a printed line.
                             static const QRegularExpression code(
                                 QStringLiteral("注册验证码 → (\\S+)：(\\d{6})"));
                             const QRegularExpressionMatch match = code.match(line);
                             if (match.hasMatch()) {
                                 // A newer code for the same address replaces the older one.
                                 m_mailedCodes.insert(match.captured(1), match.captured(2));
                             }
                         });
    }

    // Asks for a code for the address and waits for the notice that it was sent.
    void requestCode(const QString& email) {
        type(m_email, email);
        click(m_codeButton);
        ASSERT_TRUE(waitForToast(QStringLiteral("验证码已发送，请查收邮件")))
            << toasts().join(u'|').toStdString();
    }

    CodeCountdown* countdown() const { return m_page->codeRow()->countdown(); }

    QPointer<RegisterPage> m_page;
    TextField* m_email = nullptr;
    TextField* m_code = nullptr;
    TextField* m_password = nullptr;
    TextField* m_invite = nullptr;
    Button* m_codeButton = nullptr;
    Button* m_submit = nullptr;
    // Maps each address to the last code the demo printed for it.
    QHash<QString, QString> m_mailedCodes;
};

TEST_F(RegisterPageTest, ACodeNeedsAnAddressFirst) {
    // Armed for one request: if the button sent anything, the valid address below would not
    // meet the refusal.
    demo::DemoFault refusal = answering(Json{{"ret", 0}, {"msg", "请求过于频繁"}});
    refusal.times = 1;
    setFault(QStringLiteral("/api/v1/auth/send"), refusal);

    // Blank and @-less addresses are refused on the screen with one toast each, and the button
    // label stays unchanged.
    type(m_email, QStringLiteral("  "));
    click(m_codeButton);
    type(m_email, QStringLiteral("no-at-sign.example.com"));
    click(m_codeButton);
    EXPECT_EQ(toasts(), (QStringList{QStringLiteral("请先输入有效邮箱"),
                                     QStringLiteral("请先输入有效邮箱")}));
    EXPECT_FALSE(m_page->codeRow()->isSending());
    EXPECT_EQ(m_codeButton->text(), QStringLiteral("获取验证码"));

    type(m_email, QStringLiteral("fresh@example.com"));
    click(m_codeButton);
    // The valid address starts a request. The armed refusal answers it, and busy state, countdown
    // and enabled state then all return to idle.
    EXPECT_TRUE(m_codeButton->isBusy());
    ASSERT_TRUE(waitForToast(QStringLiteral("请求过于频繁")));
    EXPECT_TRUE(isErrorToast(QStringLiteral("请求过于频繁")));
    EXPECT_FALSE(m_page->codeRow()->isSending());
    EXPECT_EQ(countdown()->remaining(), 0);
    EXPECT_TRUE(m_codeButton->isEnabled());
}

TEST_F(RegisterPageTest, ASentCodeLocksTheButtonForAMinute) {
    // The countdown holds still until the test lets it run.
    countdown()->setTickInterval(std::chrono::hours(1));
    requestCode(QStringLiteral("countdown@example.com"));
    EXPECT_TRUE(m_mailedCodes.contains(QStringLiteral("countdown@example.com")));
    EXPECT_EQ(m_codeButton->text(), QStringLiteral("60s"));
    // The button is locked but not busy: the request is done, and only the countdown holds it.
    EXPECT_FALSE(m_codeButton->isEnabled());
    EXPECT_FALSE(m_codeButton->isBusy());
    // A click while the button is locked sends nothing.
    click(m_codeButton);
    EXPECT_FALSE(m_page->codeRow()->isSending());

    QStringList texts;
    QObject::connect(countdown(), &CodeCountdown::changed, m_window.get(),
                     [&] { texts.append(m_codeButton->text()); });
    // 2 ms ticks run through the remaining 60 seconds quickly, and each change records the button
    // text.
    countdown()->setTickInterval(std::chrono::milliseconds(2));
    ASSERT_TRUE(waitUntil([&] { return !countdown()->isRunning(); }));
    // 60 changes: 59s at the first, 1s at index 58, and the plain label once the count reaches
    // zero.
    ASSERT_EQ(texts.size(), 60);
    EXPECT_EQ(texts.constFirst(), QStringLiteral("59s"));
    EXPECT_EQ(texts.at(58), QStringLiteral("1s"));
    EXPECT_EQ(texts.constLast(), QStringLiteral("获取验证码"));
    EXPECT_TRUE(m_codeButton->isEnabled());
}

TEST_F(RegisterPageTest, RegisteringWithTheMailedCodeSignsTheNewAccountIn) {
    countdown()->setTickInterval(std::chrono::hours(1));
    const QString email = QStringLiteral("newcomer@example.com");
    requestCode(email);
    ASSERT_TRUE(m_mailedCodes.contains(email));
    type(m_code, m_mailedCodes.value(email));
    type(m_password, QStringLiteral("a-long-password"));
    click(m_submit);
    // Busy is set at once on submit.
    EXPECT_TRUE(m_page->isRegistering());
    ASSERT_TRUE(waitUntil([&] { return auth().phase() == SessionPhase::signedIn; }))
        << toasts().join(u'|').toStdString();
    EXPECT_EQ(auth().value()->user->email(), email);
    // The screen stays busy until the router replaces it.
    EXPECT_TRUE(m_page->isRegistering());
}

TEST_F(RegisterPageTest, ARefusedRegistrationShowsThePanelsMessage) {
    type(m_email, QStringLiteral("refused@example.com"));
    // No code was requested for this address, so 000000 is refused with the panel's message.
    type(m_code, QStringLiteral("000000"));
    type(m_password, QStringLiteral("a-long-password"));
    click(m_submit);
    ASSERT_TRUE(waitForToast(QStringLiteral("邮箱验证码不正确或已过期")))
        << toasts().join(u'|').toStdString();
    EXPECT_TRUE(isErrorToast(QStringLiteral("邮箱验证码不正确或已过期")));
    EXPECT_FALSE(m_page->isRegistering());
    EXPECT_FALSE(m_submit->isBusy());
    EXPECT_EQ(auth().phase(), SessionPhase::signedOut);

    // Without a message of its own the refusal reads "注册失败".
    setFault(QStringLiteral("/api/v1/auth/register"), answering(Json{{"ret", 0}}));
    // The same filled fields are submitted again; the fault now replaces the answer.
    click(m_submit);
    ASSERT_TRUE(waitForToast(QStringLiteral("注册失败"))) << toasts().join(u'|').toStdString();
    EXPECT_FALSE(m_page->isRegistering());
}

TEST_F(RegisterPageTest, FieldChecksStopTheRegistration) {
    type(m_email, QStringLiteral("nobody"));
    type(m_password, QStringLiteral("12345"));
    click(m_submit);
    EXPECT_EQ(m_email->errorText(), QStringLiteral("请输入有效邮箱"));
    EXPECT_EQ(m_password->errorText(), QStringLiteral("密码不能少于6位"));
    // The code and the invite are not checked.
    EXPECT_EQ(m_code->errorText(), QString());
    EXPECT_EQ(m_invite->errorText(), QString());
    // Field errors keep the screen from entering its busy state.
    EXPECT_FALSE(m_page->isRegistering());
}

}  // namespace
}  // namespace veyra
