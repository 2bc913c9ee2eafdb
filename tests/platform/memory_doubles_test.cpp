/*
 * Tests the in-memory platform doubles returned by makeMemoryPlatform. They cover a secure store
 * with injectable failures, launch at login with per-operation failures, a window manager, a tray
 * icon, a scripted TCP connector, a scripted process launcher, and the Platform bundle that holds
 * them. Most doubles record the calls they receive as strings, which the tests compare with
 * ElementsAre. The last test checks that every facility in the bundle is the same object the
 * memory struct exposes.
 */
#include "platform/memory/memory_platform.h"
#include "support/coro_test.h"

#include <QSignalSpy>

#include <gmock/gmock.h>

namespace veyra {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

TEST(MemorySecureStore, InjectedFailuresHitTheNextCallsOnlyAndAreLogged) {
    MemorySecureStore store;
    // Only the next two writes throw; the third write succeeds.
    store.failNext(MemorySecureStore::Operation::Write, 2);

    EXPECT_TRUE(
        expectThrows<SecureStoreError>(store.write(QStringLiteral("k"), QStringLiteral("1"))));
    EXPECT_TRUE(
        expectThrows<SecureStoreError>(store.write(QStringLiteral("k"), QStringLiteral("2"))));
    await(store.write(QStringLiteral("k"), QStringLiteral("3")));
    EXPECT_EQ(await(store.read(QStringLiteral("k"))), QStringLiteral("3"));

    // Unlike failNext, this lasts until it is switched off; only reads fail, so removeAll still
    // succeeds.
    store.setAlwaysFailing(MemorySecureStore::Operation::Read, true);
    EXPECT_TRUE(expectThrows<SecureStoreError>(store.read(QStringLiteral("k"))));
    EXPECT_TRUE(expectThrows<SecureStoreError>(store.read(QStringLiteral("k"))));
    await(store.removeAll());

    EXPECT_TRUE(store.contents().isEmpty());
    // The log includes failed calls: three writes (two failed) and three reads (the successful
    // one, then two failed), followed by removeAll.
    EXPECT_THAT(store.calls(), ElementsAre(QStringLiteral("write k"), QStringLiteral("write k"),
                                           QStringLiteral("write k"), QStringLiteral("read k"),
                                           QStringLiteral("read k"), QStringLiteral("read k"),
                                           QStringLiteral("removeAll")));
}

TEST(MemoryLaunchAtLogin, BehavesLikeTheRealOnesBeforeSetupAndWhenFailing) {
    MemoryLaunchAtLogin launch;
    // Before setup the double throws AppError, just as the real backends do.
    EXPECT_THROW(launch.isEnabled(), AppError);

    launch.setup(QStringLiteral("Veyra"), QStringLiteral("/usr/bin/veyra"));
    launch.enable();
    EXPECT_TRUE(launch.isEnabled());
    launch.setFailing(MemoryLaunchAtLogin::Operation::Disable, true);
    EXPECT_THROW(launch.disable(), AppError);
    // The failed disable leaves the stored state enabled.
    EXPECT_TRUE(launch.enabledState());
}

TEST(MemoryWindowManager, TheCloseButtonHonoursPreventClose) {
    MemoryWindowManager window;
    QSignalSpy closeRequests(&window, &WindowManager::closeRequested);
    window.show();
    window.setPreventClose(true);

    // With closing prevented, requestClose returns false, the window stays shown, and
    // closeRequested fires once. With it allowed, the window hides and no further signal fires.
    // requestClose itself is not entered in the call log.
    EXPECT_FALSE(window.requestClose());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(closeRequests.count(), 1);

    window.setPreventClose(false);
    EXPECT_TRUE(window.requestClose());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closeRequests.count(), 1);
    EXPECT_THAT(window.calls(),
                ElementsAre(QStringLiteral("show"), QStringLiteral("setPreventClose true"),
                            QStringLiteral("setPreventClose false")));
}

// Only an enabled item in the current menu can be clicked, including one inside a submenu. A
// disabled item, an unknown id, or any item after destroy() returns false, and only the one
// successful click emits itemClicked.
TEST(MemoryTrayIcon, OnlyEnabledItemsOfTheCurrentMenuCanBeClicked) {
    MemoryTrayIcon tray;
    QSignalSpy clicks(&tray, &TrayIcon::itemClicked);
    TrayMenuItem disabled =
        TrayMenuItem::makeAction(QStringLiteral("connect"), QStringLiteral("快速连接"));
    disabled.enabled = false;
    const TrayMenuItem mode = TrayMenuItem::makeSubmenu(
        QStringLiteral("代理模式"), {TrayMenuItem::makeCheck(QStringLiteral("mode_global"),
                                                             QStringLiteral("全局代理"), false)});
    tray.setMenu({disabled, TrayMenuItem::makeSeparator(), mode});

    EXPECT_TRUE(tray.clickItem(QStringLiteral("mode_global")));
    EXPECT_FALSE(tray.clickItem(QStringLiteral("connect")));
    EXPECT_FALSE(tray.clickItem(QStringLiteral("quit")));
    tray.destroy();
    EXPECT_FALSE(tray.clickItem(QStringLiteral("mode_global")));

    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toString(), QStringLiteral("mode_global"));
}

TEST(ScriptedTcpConnector, AnswersFromTheScriptAndTimesOutSlowAddresses) {
    ScriptedTcpConnector connector;
    // Each host is scripted with a latency. slow.example's 10 s exceeds the 50 ms timeout, so its
    // result is not connected and reports exactly the timeout as elapsed. A silent host never
    // answers, and an unscripted host or port fails. Every attempt is logged as host:port.
    connector.setReachable(QStringLiteral("a.example"), 443, 20ms);
    connector.setReachable(QStringLiteral("slow.example"), 443, 10s);
    connector.setSilent(QStringLiteral("silent.example"), 443);

    EXPECT_TRUE(await(connector.connect(QStringLiteral("a.example"), 443, 1s)).connected);
    const auto slow = await(connector.connect(QStringLiteral("slow.example"), 443, 50ms));
    EXPECT_FALSE(slow.connected);
    EXPECT_EQ(slow.elapsed, 50ms);
    EXPECT_FALSE(await(connector.connect(QStringLiteral("silent.example"), 443, 50ms)).connected);
    EXPECT_FALSE(await(connector.connect(QStringLiteral("other.example"), 80, 1s)).connected);
    EXPECT_THAT(
        connector.calls(),
        ElementsAre(QStringLiteral("a.example:443"), QStringLiteral("slow.example:443"),
                    QStringLiteral("silent.example:443"), QStringLiteral("other.example:80")));
}

TEST(ScriptedProcessLauncher, ScriptsAChildAndShortCommands) {
    ScriptedProcessLauncher launcher;
    // The start handler runs when the child starts and emits one stdout line, which the spy
    // counts.
    launcher.setStartHandler(
        [](ScriptedChildProcess* child) { child->emitStdout(QStringLiteral("started")); });
    launcher.setRunHandler([](const QString&, const QStringList& arguments) {
        // Returns exit code 1 when no arguments are given; the test runs networksetup with none,
        // so it expects 1.
        return ProcessResult{arguments.isEmpty() ? 1 : 0, false, "out", {}};
    });
    auto process = launcher.create();
    QSignalSpy lines(process.get(), &ChildProcess::stdoutLine);

    await(process->start(QStringLiteral("/app/sing-box"), {QStringLiteral("run")}));
    process->terminate();
    // After terminate(), the scripted child reports exit code 0.
    const auto exitCode = await(process->waitForExit(5s));
    const ProcessResult run = await(launcher.run(QStringLiteral("networksetup"), {}, 1s));

    EXPECT_EQ(lines.count(), 1);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(run.exitCode, 1);
    ASSERT_EQ(launcher.lastProcess(), process.get());
    EXPECT_THAT(
        launcher.lastProcess()->calls(),
        ElementsAre(QStringLiteral("start /app/sing-box run"), QStringLiteral("terminate")));
    // With no arguments, the recorded command line is the program name alone.
    EXPECT_THAT(launcher.runCommandLines(), ElementsAre(QStringLiteral("networksetup")));
}

TEST(MemoryPlatform, EveryFacilityIsFilled) {
    // Each facility in platform must be the same object the memory struct exposes, so a test can
    // script the very double the code under test receives.
    const MemoryPlatform memory = makeMemoryPlatform();
    const Platform& p = memory.platform;

    EXPECT_EQ(p.preferences, memory.preferences);
    EXPECT_EQ(p.secureStore, memory.secureStore);
    EXPECT_EQ(p.launchAtLogin, memory.launchAtLogin);
    EXPECT_EQ(p.packageInfo, memory.packageInfo);
    EXPECT_EQ(p.urlOpener, memory.urlOpener);
    EXPECT_EQ(p.clipboard, memory.clipboard);
    EXPECT_EQ(p.fileDialogs, memory.fileDialogs);
    EXPECT_EQ(p.networkInterfaces, memory.networkInterfaces);
    EXPECT_EQ(p.tcpConnector, memory.tcpConnector);
    EXPECT_EQ(p.processLauncher, memory.processLauncher);
    EXPECT_EQ(p.windowManager, memory.windowManager);
    EXPECT_EQ(p.trayIcon, memory.trayIcon);
    EXPECT_EQ(p.webViews, memory.webViews);
    // The package-info double reports version 1.0.0.
    EXPECT_EQ(p.packageInfo->packageInfo().version, QStringLiteral("1.0.0"));
}

}  // namespace
}  // namespace veyra
