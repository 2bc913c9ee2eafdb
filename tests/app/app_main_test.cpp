#include "app_main.h"
#include "pages/root_page.h"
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

TEST_F(AppMainTest, ShowsTheWindowWhileTheConfigurationLoadsThenInstallsTheRootPage) {
    QWidget window;
    auto task = appMain(m_memory.platform, &window, startupWithSilentConfigHosts(m_configHosts));

    ASSERT_TRUE(QTest::qWaitFor([&] { return m_configHosts.acceptedCount() > 0; }, 10000));
    EXPECT_TRUE(m_memory.windowManager->isVisible());
    EXPECT_TRUE(m_memory.windowManager->isFocused());
    EXPECT_EQ(window.findChild<RootPage*>(), nullptr);

    await(std::move(task));
    const auto* page = window.findChild<RootPage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->container().sharedPreferencesProvider(), m_memory.platform.preferences);
    EXPECT_EQ(window.layout()->indexOf(page), 0);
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
