/*
 * Checks how the adapter fetches and keeps the account's subscription: the token from the login
 * data or fetched on demand, the last good copy kept when a refresh fails, the recorded error, and
 * logout clearing everything. Faults on /sumapi paths break the subscription download, while a
 * fault on getuserinfo empties the token.
 */
#include "adapter_fixture.h"

#include "panel/adapters/panel_errors.h"
#include "support/coro_test.h"

namespace veyra {
namespace {

using SubscriptionTest = AdapterTest;

// The wildcard matches every subscription download path.
const QString kSubscriptionPaths = QStringLiteral("/sumapi/*");

TEST_F(SubscriptionTest, ServersOfTheSignedInAccount) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    const ServerListResult result = await(adapter->getServers());
    EXPECT_GE(result.servers().size(), 10);
    ASSERT_TRUE(adapter->subscribeToken());
    // The subscribe token is the ga_token taken from the login answer.
    EXPECT_EQ(toStdString(*adapter->subscribeToken()),
              adapter->loginData()->value("ga_token", std::string()));
    ASSERT_TRUE(adapter->lastSubscription());
    EXPECT_TRUE(adapter->lastSubscription()->contains(u"proxies"));
}

TEST_F(SubscriptionTest, TokenIsAskedForWhenThisRunHasNotSignedIn) {
    // A fresh adapter shares the fixture's AuthStore, so it starts signed in but without a token,
    // and getServers has to fetch one.
    signIn(*makeAdapter());
    const auto restarted = makeAdapter();
    EXPECT_FALSE(await(restarted->getServers()).servers().isEmpty());
    EXPECT_TRUE(restarted->subscribeToken());
    EXPECT_FALSE(restarted->lastSubscriptionError());
}

TEST_F(SubscriptionTest, LastGoodCopyCoversAFailedRefresh) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    const QString good = await(adapter->getEncryptedSubscription());

    demo::DemoFault down;
    down.status = 503;
    setFault(kSubscriptionPaths, down);
    // The refresh fails, but the earlier copy is returned and the failure is recorded instead of
    // thrown.
    EXPECT_EQ(await(adapter->getEncryptedSubscription()), good);
    ASSERT_TRUE(adapter->lastSubscriptionError());
    EXPECT_FALSE(adapter->lastSubscriptionError()->isEmpty());
    EXPECT_FALSE(await(adapter->getServers()).servers().isEmpty());

    m_backend->clearFaults();
    await(adapter->getEncryptedSubscription());
    // A successful refresh clears the recorded error.
    EXPECT_FALSE(adapter->lastSubscriptionError());
}

TEST_F(SubscriptionTest, FailuresWithoutACopyReachTheCaller) {
    const struct {
        const char* name;
        QString path;
        demo::DemoFault fault;
        QString failure;  // empty: any text
    } cases[] = {
        {"plain", kSubscriptionPaths,
         [] {
             demo::DemoFault f;
             f.plainSubscription = true;
             return f;
         }(),
         QStringLiteral("订阅服务器返回明文（未加密），请确认服务端已配置加密盐并重启")},
        {"no token", QStringLiteral("/api/v1/getuserinfo"),
         [] {
             demo::DemoFault f;
             f.replacement = Json{{"ret", 1}, {"info", {{"user", {{"ga_token", ""}}}}}};
             return f;
         }(),
         QStringLiteral("订阅 token 为空，请检查账号是否已激活")},
        {"server down", kSubscriptionPaths,
         [] {
             demo::DemoFault f;
             f.status = 500;
             return f;
         }(),
         QString()},
    };
    // The account is signed in once. Each case then uses a new adapter so that no earlier good
    // copy can cover the failure.
    signIn(*makeAdapter());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's fault, which may have been on a different path.
        m_backend->clearFaults();
        setFault(c.path, c.fault);
        const auto adapter = makeAdapter();
        const auto error = expectThrows<AppError>(adapter->getServers());
        ASSERT_TRUE(error);
        if (!c.failure.isEmpty()) {
            EXPECT_EQ(error->message(), c.failure);
        }
        // The recorded error matches the thrown message exactly, and no copy is kept.
        EXPECT_EQ(adapter->lastSubscriptionError(), error->message());
        EXPECT_FALSE(adapter->lastSubscription());
    }
}

TEST_F(SubscriptionTest, SignOutForgetsTheAccount) {
    const auto adapter = makeAdapter();
    signIn(*adapter);
    await(adapter->getServers());
    adapter->onLogout();
    EXPECT_FALSE(adapter->loginData());
    EXPECT_FALSE(adapter->loginEmail());
    EXPECT_FALSE(adapter->subscribeToken());
    EXPECT_FALSE(adapter->lastSubscription());
    EXPECT_FALSE(adapter->lastSubscriptionError());
}

}  // namespace
}  // namespace veyra
