/*
 * Runs appMain against an in-memory platform and a TCP server that accepts connections and never
 * answers, which holds the configuration load open. The tests check three things. The window shows
 * and takes focus before any root page exists. A window destroyed mid-start leaves the task to
 * finish without throwing. A failing first step leaves a one-line failure page, and its quit
 * button or a close request ends the event loop with 0.
 */
#include "app_main.h"
#include "components/button.h"
#include "core/error.h"
#include "pages/root/nimbo_app.h"
#include "pages/root/nimbo_router.h"
#include "pages/root/startup_failure_page.h"
#include "pages/shell/clamped_label.h"
#include "platform/memory/memory_platform.h"
#include "providers/app_container.h"
#include "support/coro_test.h"
#include "support/silent_tcp_server.h"

#include <QCoreApplication>
#include <QLayout>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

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
    // The short per-attempt limit lets the unanswered load give up within the tests' waits.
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

    // One accepted connection proves the load has started, so the checks below observe the state
    // while it is still pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_configHosts.acceptedCount() > 0; }, 10000));
    EXPECT_TRUE(m_memory.windowManager->isVisible());
    EXPECT_TRUE(m_memory.windowManager->isFocused());
    // The root does not exist yet, because it is installed only after the load.
    EXPECT_EQ(window.findChild<NimboApp*>(), nullptr);

    await(std::move(task));
    const auto* root = window.findChild<NimboApp*>();
    ASSERT_NE(root, nullptr);
    // The container must share the platform's own preferences object.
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

    // The window is destroyed while the task is suspended in the load; awaiting the task must
    // still finish without throwing.
    window.reset();
    EXPECT_NO_THROW(await(std::move(task)));
}

TEST_F(AppMainTest, AFailedStartShowsTheReasonInOneLineAndQuits) {
    QWidget window;
    window.resize(960, 680);
    window.show();
    StartupOptions options;
    // Throwing from the hook that is awaited right after the window is asked to show makes startup
    // fail at its first step.
    options.afterWindowShown = []() -> QCoro::Task<> {
        // The 300 repeated characters and the second line check that the page clips the reason to
        // one line with an ellipsis and drops everything after the newline.
        throw AppError(QStringLiteral("无法读取应用数据目录：") + QString(300, u'长') +
                       QStringLiteral("\n第二行细节"));
        co_return;
    };

    await(appMain(m_memory.platform, &window, options));

    EXPECT_EQ(window.findChild<NimboApp*>(), nullptr);
    auto* page = window.findChild<StartupFailurePage*>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->messageLabel()->text().startsWith(u"启动失败：无法读取应用数据目录："));
    EXPECT_FALSE(page->messageLabel()->text().contains(u"第二行细节"));
    const QStringList shown = page->messageLabel()->shownLines();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().endsWith(u"…"));
    EXPECT_LE(page->minimumSizeHint().width(), 480) << "the reason must not widen the window";
    EXPECT_EQ(page->messageLabel()->accessibleName(), QStringLiteral("启动失败"));
    EXPECT_EQ(page->quitButton()->text(), QStringLiteral("退出"));
    EXPECT_EQ(page->quitButton()->accessibleName(), QStringLiteral("退出"));

    // "退出" ends the application's event loop with 0; so does closing the window, since no tray
    // would be left to bring it back.
    const std::function<void()> ways[] = {
        [page] { QTest::mouseClick(page->quitButton(), Qt::LeftButton); },
        [this] { m_memory.windowManager->requestClose(); },
    };
    // Each way runs its own event loop. The single-shot guard exits with 99 after 10 s, so a way
    // that never quits fails the expectation instead of hanging.
    for (const auto& way : ways) {
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &guard, [] { QCoreApplication::exit(99); });
        guard.start(10000);
        // Queued with delay 0 so that the click or the close happens only after exec() has started
        // the loop it must end.
        QTimer::singleShot(0, &guard, way);
        EXPECT_EQ(QCoreApplication::exec(), 0);
    }
}

}  // namespace
}  // namespace veyra
