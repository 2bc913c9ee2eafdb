/*
 * Tests the panel adapter's account calls against the fixture's demo backend: signing in, user and
 * subscription info, daily check-in, invite info, guest configuration, registration, password
 * reset and the unsupported quick login. Tests make an adapter, usually sign in, then call it
 * through await or expectThrows. setFault replaces one path's answer with a crafted JSON body,
 * status or body shape to reach parsing rules and fallback messages. The AuthStore shared with the
 * fixture is read to check what sign-in stores and what it keeps.
 */
#include "adapter_fixture.h"

#include "auth/auth_store.h"
#include "panel/adapters/panel_errors.h"
#include "panel/models/panel_format_error.h"
#include "support/coro_test.h"

#include <QDateTime>
#include <QRegularExpression>

#include <functional>

namespace veyra {
namespace {

using AccountTest = AdapterTest;

TEST_F(AccountTest, LoginKeepsTheAccountAndStoresTheCredentials) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    ASSERT_TRUE(adapter->loginData());
    // The kept login email is the demo address trimmed and lowercased, and the auth store holds
    // the same normalised form.
    EXPECT_EQ(adapter->loginEmail(), m_backend->demoEmail().trimmed().toLower());
    const QString token = await(m_authStore->getToken()).value_or(QString());
    EXPECT_FALSE(token.isEmpty());
    // The token inside the kept login data is the same one the auth store holds.
    EXPECT_EQ(toQString(adapter->loginData()->value("token", std::string())), token);
    EXPECT_EQ(await(m_authStore->getEmail()), m_backend->demoEmail().trimmed().toLower());

    const auto refused = expectThrows<PanelRequestError>(
        adapter->login(m_backend->demoEmail(), QStringLiteral("wrong-password")));
    ASSERT_TRUE(refused);
    // A refused sign-in surfaces the panel's own message and clears the kept login data.
    EXPECT_EQ(refused->message(), QStringLiteral("邮箱或密码错误"));
    EXPECT_FALSE(adapter->loginData());
}

TEST_F(AccountTest, LoginWithoutTokenFailsAfterForgettingThePreviousAccount) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    await(adapter->getServers());
    // getServers leaves a subscribe token behind, which the failed sign-in below must clear.
    ASSERT_TRUE(adapter->subscribeToken());
    const QString earlierToken = await(m_authStore->getToken()).value_or(QString());

    // ret 1 with an empty data object is a success that carries no token.
    setFault(QStringLiteral("/api/v1/login"),
             answering(Json{{"ret", 1}, {"data", Json::object()}}));
    const auto error = expectThrows<PanelRequestError>(
        adapter->login(m_backend->demoEmail(), m_backend->demoPassword()));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), QStringLiteral("登录失败：未收到 token"));
    EXPECT_FALSE(adapter->loginData());
    EXPECT_FALSE(adapter->loginEmail());
    EXPECT_FALSE(adapter->subscribeToken());
    EXPECT_FALSE(adapter->lastSubscription());
    // The failure forgets the adapter's account state but leaves the stored token as it was
    // before.
    EXPECT_EQ(await(m_authStore->getToken()), earlierToken);

    // data given as a string rather than an object is a format error, not a request error.
    setFault(QStringLiteral("/api/v1/login"), answering(Json{{"ret", 1}, {"data", "token"}}));
    EXPECT_TRUE(expectThrows<PanelFormatError>(
        adapter->login(m_backend->demoEmail(), m_backend->demoPassword())));
}

TEST_F(AccountTest, UserInfoOfTheDemoAccount) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    const UserInfo user = await(adapter->getUserInfo());
    EXPECT_EQ(user.email(), m_backend->demoEmail());
    EXPECT_EQ(user.balance(), 10000);
    EXPECT_EQ(user.commissionBalance(), 0);
    EXPECT_TRUE(user.id());
    EXPECT_TRUE(user.planId());
    EXPECT_TRUE(user.className());
    EXPECT_TRUE(user.expiredAt());
    EXPECT_GT(user.deviceLimit(), 0);
    EXPECT_GT(user.transferEnable(), 0);
    EXPECT_FALSE(user.banned());
    EXPECT_FALSE(user.uuid().isEmpty());
    EXPECT_FALSE(user.telegramId());
}

TEST_F(AccountTest, UserInfoFieldRules) {
    const auto adapter = makeAdapter(Route::Direct);
    // class_expire is read as local time, so the expected value is built from a local QDateTime.
    const QDateTime localNoon(QDate(2026, 1, 31), QTime(12, 0));
    // Balance is money in hundredths, rounded, so 12.345 gives 1234.5 and then 1235, the integer 5
    // gives 500, and text gives 0. An empty class_name, a zeroed date or unparsable class_expire
    // text gives nullopt, and enable 0 marks the user banned.
    const struct {
        Json user;
        qint64 balance;
        std::optional<QString> className;
        std::optional<qint64> expiredAt;
        bool banned;
    } cases[] = {
        {{{"money", "12.345"}, {"class_name", "VIP"}, {"class_expire", "2026-01-31 12:00:00"}},
         1235,
         QStringLiteral("VIP"),
         localNoon.toSecsSinceEpoch(),
         false},
        {{{"money", "abc"}, {"class_name", ""}, {"class_expire", "0000-00-00 00:00:00"}},
         0,
         std::nullopt,
         std::nullopt,
         false},
        {{{"money", 5}, {"enable", 0}, {"class_expire", "soon"}},
         500,
         std::nullopt,
         std::nullopt,
         true},
        {Json::object(), 0, std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user.dump());
        // Each case replaces only the user object inside an otherwise valid answer.
        setFault(QStringLiteral("/api/v1/getuserinfo"),
                 answering(Json{{"ret", 1}, {"info", {{"user", c.user}}}}));
        const UserInfo user = await(adapter->getUserInfo());
        EXPECT_EQ(user.balance(), c.balance);
        EXPECT_EQ(user.className(), c.className);
        EXPECT_EQ(user.expiredAt(), c.expiredAt);
        EXPECT_EQ(user.banned(), c.banned);
    }
}

TEST_F(AccountTest, MisshapenAccountAnswersFailWithATypeError) {
    const auto adapter = makeAdapter(Route::Direct);
    // A missing info, a user that is a string, and a class given as text each fail both user info
    // and subscribe info with PanelFormatError.
    const Json bodies[] = {
        Json{{"ret", 1}},
        Json{{"ret", 1}, {"info", {{"user", "x"}}}},
        Json{{"ret", 1}, {"info", {{"user", {{"class", "gold"}}}}}},
    };
    for (const Json& body : bodies) {
        SCOPED_TRACE(body.dump());
        setFault(QStringLiteral("/api/v1/getuserinfo"), answering(body));
        EXPECT_TRUE(expectThrows<PanelFormatError>(adapter->getUserInfo()));
        EXPECT_TRUE(expectThrows<PanelFormatError>(adapter->getSubscribeInfo()));
    }
    demo::DemoFault wrong;
    wrong.body = demo::DemoFault::Body::WrongType;
    // A body of the wrong JSON type fails the same way even after a normal sign-in.
    setFault(QStringLiteral("/api/v1/getuserinfo"), wrong);
    signIn(*adapter);
    EXPECT_TRUE(expectThrows<PanelFormatError>(adapter->getUserInfo()));
}

TEST_F(AccountTest, SubscribeInfoComesFromTheSignInOrThePanel) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    demo::DemoFault down;
    down.status = 500;
    // With getuserinfo answering 500, the subscription info must come from what sign-in returned.
    setFault(QStringLiteral("/api/v1/getuserinfo"), down);
    const SubscribeInfo fromLogin = await(adapter->getSubscribeInfo());
    // The sign-in answer yields 42 << 30 for d(), an alive count of 0 and no subscribe URL.
    EXPECT_EQ(fromLogin.d(), qint64{42} << 30);
    EXPECT_EQ(fromLogin.aliveIp(), 0);
    EXPECT_TRUE(fromLogin.subscribeUrl().isEmpty());
    m_backend->clearFaults();

    // A new adapter that this test does not sign in fetches the info from the panel. It agrees
    // with the sign-in on the shared fields and adds the alive count and the subscribe URL.
    const auto restarted = makeAdapter();
    const SubscribeInfo fromPanel = await(restarted->getSubscribeInfo());
    EXPECT_EQ(fromPanel.d(), fromLogin.d());
    EXPECT_EQ(fromPanel.planId(), fromLogin.planId());
    EXPECT_EQ(fromPanel.expiredAt(), fromLogin.expiredAt());
    EXPECT_EQ(fromPanel.aliveIp(), 1);
    EXPECT_TRUE(fromPanel.subscribeUrl().endsWith(u"/bluebird"));
}

TEST_F(AccountTest, CheckInOncePerDay) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    EXPECT_TRUE(await(adapter->checkIn()).startsWith(u"签到成功"));
    // A second check-in on the same day is refused with the panel's message.
    const auto again = expectThrows<PanelRequestError>(adapter->checkIn());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->message(), QStringLiteral("您今天已经签到过了，明天再来吧"));
}

TEST_F(AccountTest, InviteInfoOfTheDemoAccount) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    const InviteInfo invite = await(adapter->getInviteInfo());
    ASSERT_EQ(invite.codes().size(), 1);
    EXPECT_FALSE(invite.codes().front().code().isEmpty());
    EXPECT_EQ(invite.userNum(), 2);
    // The demo account has two invited users and a back sum of 700, and its first payback is 2.5.
    EXPECT_EQ(invite.backSum(), 700);
    EXPECT_TRUE(invite.inviteUrl().contains(invite.codes().front().code()));
    EXPECT_EQ(
        invite.inviteGift(),
        QStringLiteral("每邀请一位好友注册并购买套餐，您可获得 10% 的返利。 返利可用于购买套餐。"));
    ASSERT_EQ(invite.paybacks().size(), 2);
    EXPECT_DOUBLE_EQ(invite.paybacks().at(0).amount(), 2.5);

    // With a list holding one empty payback object, codes fall back to empty and the payback's
    // user name falls back to the default text.
    setFault(QStringLiteral("/api/v1/invite/gift"),
             answering(Json{{"ret", 1}, {"list", Json::array({Json::object()})}}));
    const InviteInfo bare = await(adapter->getInviteInfo());
    EXPECT_TRUE(bare.codes().isEmpty());
    ASSERT_EQ(bare.paybacks().size(), 1);
    EXPECT_EQ(bare.paybacks().front().userName(), QStringLiteral("用户"));
}

TEST_F(AccountTest, GuestConfigResolvesRelativeIcons) {
    const auto adapter = makeAdapter();
    const GuestConfig config = await(adapter->getGuestConfig());
    ASSERT_EQ(config.community().size(), 10);
    EXPECT_EQ(config.community().at(0).icon(), QStringLiteral("telegram"));
    // A relative icon path is joined to the adapter's base URL, while a bare name such as telegram
    // is kept as it is.
    EXPECT_EQ(config.community().at(1).icon(),
              adapter->baseUrl() + QStringLiteral("/static/icons/group.svg"));
    EXPECT_TRUE(config.community().at(2).icon().startsWith(u"https://"));
    EXPECT_TRUE(config.community().at(2).icon().endsWith(u"/static/icons/book.svg"));

    // ret 0 yields an empty community list rather than an error, whereas a wrongly typed flag in
    // config is a format error.
    setFault(QStringLiteral("/api/v1/getconfig"), answering(Json{{"ret", 0}}));
    EXPECT_TRUE(await(adapter->getGuestConfig()).community().isEmpty());
    setFault(QStringLiteral("/api/v1/getconfig"),
             answering(Json{{"config", {{"enable_email_verify", "yes"}}}}));
    EXPECT_TRUE(expectThrows<PanelFormatError>(adapter->getGuestConfig()));
}

TEST_F(AccountTest, RegistrationWithTheMailedCode) {
    const auto adapter = makeAdapter();
    QString code;
    QObject context;
    QObject::connect(
        m_backend.get(), &demo::DemoBackend::consoleLine, &context, [&code](const QString& line) {
            // The demo backend prints the code to its console, and this pattern takes the six
            // digits after a full-width colon.
            const auto match = QRegularExpression(QStringLiteral("：(\\d{6})")).match(line);
            if (match.hasMatch()) {
                code = match.captured(1);
            }
        });
    const QString email = QStringLiteral("new.user@veyra.test");
    await(adapter->sendEmailVerifyCode(email));
    ASSERT_FALSE(code.isEmpty());
    await(adapter->registerAccount(
        RegisterParams({email, QStringLiteral("password123"), std::nullopt, code})));
    // Registering does not sign in, so login has to be called separately.
    EXPECT_FALSE(adapter->loginData());
    await(adapter->login(email, QStringLiteral("password123")));

    // Once registered, the address can no longer receive a registration code.
    const auto taken = expectThrows<PanelRequestError>(adapter->sendEmailVerifyCode(email));
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->message(), QStringLiteral("此邮箱已注册"));
}

TEST_F(AccountTest, AnonymousCallsAndTheirFallbackTexts) {
    const auto adapter = makeAdapter();
    const QString email = m_backend->demoEmail();
    const RegisterParams params({email, QStringLiteral("password123"), std::nullopt, std::nullopt});
    await(adapter->resetPassword(email));
    // Passing true asks for the reset form of the code, which is why it shares the reset path in
    // the table below.
    await(adapter->sendEmailVerifyCode(email, true));

    const auto unknown =
        expectThrows<PanelRequestError>(adapter->resetPassword(QStringLiteral("nobody@x.test")));
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->message(), QStringLiteral("此邮箱未注册"));

    // ret 200 also counts as a successful registration.
    setFault(QStringLiteral("/api/v1/auth/register"), answering(Json{{"ret", 200}}));
    await(adapter->registerAccount(params));

    // Each row forces ret 0 on one path, and since that answer carries no message, the call must
    // fall back to its own failure text.
    const struct {
        QString path;
        std::function<QCoro::Task<>()> call;
        QString failure;
    } cases[] = {
        {QStringLiteral("/api/v1/auth/register"), [&] { return adapter->registerAccount(params); },
         QStringLiteral("注册失败")},
        {QStringLiteral("/api/v1/auth/send"), [&] { return adapter->sendEmailVerifyCode(email); },
         QStringLiteral("发送失败")},
        {QStringLiteral("/api/v1/password/reset"),
         [&] { return adapter->sendEmailVerifyCode(email, true); },
         QStringLiteral("重置邮件发送失败")},
        {QStringLiteral("/api/v1/password/reset"), [&] { return adapter->resetPassword(email); },
         QStringLiteral("重置邮件发送失败")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        setFault(c.path, answering(Json{{"ret", 0}}));
        const auto error = expectThrows<PanelRequestError>(c.call());
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message(), c.failure);
    }
    // Quick login is refused up front with UnsupportedOperationError and a fixed message.
    const auto quick = expectThrows<UnsupportedOperationError>(adapter->getQuickLoginUrl());
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->message(), QStringLiteral("SSPanel 暂不支持一键登录 URL，待后续开发"));
}

}  // namespace
}  // namespace veyra
