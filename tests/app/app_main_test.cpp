#include "app_main.h"
#include "pages/root/nimbo_app.h"
#include "pages/root/nimbo_router.h"
#include "platform/memory/memory_platform.h"
#include "providers/app_container.h"
#include "support/coro_test.h"
#include "support/silent_tcp_server.h"

#include <QLayout>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace veyra {
namespace {

using namespace std::chrono_literals;

// Both configuration hosts accept the connection and never answer, so the load stays pending
// until its attempt limit runs out and startup then goes on with the defaults.
StartupOptions startupWithSilentConfigHosts(const SilentTcpServer& hosts) {
    RemoteConfig::Options config =
        RemoteConfig::Options::fromBuildSettings(BuildSettings::compiled());
    config.candidates = {hosts.url(QStringLiteral("https"), QStringLiteral("/a.bin")).toString(),
                         hosts.url(QStringLiteral("https"), QStringLiteral("/b.bin")).toString()};
    config.attemptTimeout = 1500ms;
    config.stagger = 100ms;
    StartupOptions options;
    options.remoteConfigOptions = config;
    return options;
}

class AppMainTest : public ::testing::Test {
protected:
    SilentTcpServer m_configHosts;
    MemoryPlatform m_memory = makeMemoryPlatform();
};

TEST_F(AppMainTest, ShowsTheWindowWhileTheConfigurationLoadsThenInstallsTheRoot) {
    QWidget window;
    auto task = appMain(m_memory.platform, &window, startupWithSilentConfigHosts(m_configHosts));

    ASSERT_TRUE(QTest::qWaitFor([&] { return m_configHosts.acceptedCount() > 0; }, 10000));
    EXPECT_TRUE(m_memory.windowManager->isVisible());
    EXPECT_TRUE(m_memory.windowManager->isFocused());
    EXPECT_EQ(window.findChild<NimboApp*>(), nullptr);

    await(std::move(task));
    const auto* root = window.findChild<NimboApp*>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->container().sharedPreferencesProvider(), m_memory.platform.preferences);
    EXPECT_EQ(window.layout()->indexOf(root), 0);
    // Nobody has signed in on this platform: the session settles and the sign-in side shows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return root->router()->currentChoice() == RouteChoice::login; }, 10000));
}

TEST_F(AppMainTest, AWindowDestroyedDuringStartupIsLeftAlone) {
    auto window = std::make_unique<QWidget>();
    auto task =
        appMain(m_memory.platform, window.get(), startupWithSilentConfigHosts(m_configHosts));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_configHosts.acceptedCount() > 0; }, 10000));

    window.reset();
    EXPECT_NO_THROW(await(std::move(task)));
}

}  // namespace
}  // namespace veyra
