/*
 * Tests TrayService drawing on a MemoryTrayIcon, which records each call made on it and the last
 * menu set. SetUp registers callbacks that log one word per click into m_clicks, then init() draws
 * the icon, tool tip and menu once. update() folds a TrayUpdate into the service's state, returns
 * whether anything changed and redraws only then, icon and tool tip before the menu. The tests
 * check the menu text per status, click routing, that clicks from a replaced menu or after
 * destroy() go nowhere, the shared instance, a null tray and the bundled icon files.
 */
#include "services/tray/tray_service.h"

#include "platform/memory/memory_tray_icon.h"

#include <QFile>

#include <gmock/gmock.h>

#include <memory>

namespace veyra {
namespace {

using ::testing::ElementsAre;

// One line per menu item, so a whole menu compares at a glance: "label [key] (off) ✓".
QStringList describe(const QList<TrayMenuItem>& items, const QString& indent = QString()) {
    // Submenu items follow their parent with two more spaces of indent per level, so the mode
    // choices appear as "  ..." lines right after their heading.
    QStringList lines;
    for (const TrayMenuItem& item : items) {
        if (item.separator) {
            lines.append(indent + QStringLiteral("---"));
            continue;
        }
        QString line = indent + item.label;
        if (!item.key.isEmpty()) {
            line += QStringLiteral(" [") + item.key + u']';
        }
        if (!item.enabled) {
            line += QStringLiteral(" (off)");
        }
        // checked is optional: unset adds nothing, true adds ✓ and false adds ☐, so a checkable
        // item that is off still shows as checkable.
        if (item.checked) {
            line += *item.checked ? QStringLiteral(" ✓") : QStringLiteral(" ☐");
        }
        lines.append(line);
        lines.append(describe(item.submenu, indent + QStringLiteral("  ")));
    }
    return lines;
}

class TrayServiceTest : public ::testing::Test {
protected:
    // Declared before m_service, which takes the tray at construction; the test keeps its own
    // pointer to read what was drawn.
    std::shared_ptr<MemoryTrayIcon> m_tray = std::make_shared<MemoryTrayIcon>();
    TrayService m_service{m_tray};
    QStringList m_clicks;

    // Each callback logs one word, with the mode name or tun on/off appended, so a test can
    // compare the click order as one list.
    void SetUp() override {
        TrayCallbacks callbacks;
        callbacks.onShow = [this] { m_clicks.append(QStringLiteral("show")); };
        callbacks.onConnect = [this] { m_clicks.append(QStringLiteral("connect")); };
        callbacks.onDisconnect = [this] { m_clicks.append(QStringLiteral("disconnect")); };
        callbacks.onModeChange = [this](ProxyMode mode) {
            m_clicks.append(QStringLiteral("mode ") + proxyModeName(mode));
        };
        callbacks.onTunChange = [this](bool on) {
            m_clicks.append(on ? QStringLiteral("tun on") : QStringLiteral("tun off"));
        };
        callbacks.onAutostartToggle = [this] { m_clicks.append(QStringLiteral("autostart")); };
        callbacks.onQuit = [this] { m_clicks.append(QStringLiteral("quit")); };
        m_service.setCallbacks(std::move(callbacks));
        m_service.init();
    }

    QStringList menu() const { return describe(m_tray->menu()); }
};

// init() sets icon and tool tip before show and setMenu; this first tool tip is the bare name,
// with no status suffix.
TEST_F(TrayServiceTest, InitShowsTheIdleIconAndTheFullMenu) {
    EXPECT_THAT(m_tray->calls(),
                ElementsAre(QStringLiteral("setIcon :/icons/tray_disconnected.png"),
                            QStringLiteral("setToolTip Veyra"), QStringLiteral("show"),
                            QStringLiteral("setMenu")));
    // At start the status line is disabled, the mode is rules, and TUN and autostart are
    // unchecked; that is 16 lines, with the status at index 4 and the action at 5, which
    // TrayStatusTest relies on.
    EXPECT_THAT(menu(),
                ElementsAre(QStringLiteral("Veyra (off)"), QStringLiteral("---"),
                            QStringLiteral("显示主界面 [show]"), QStringLiteral("---"),
                            QStringLiteral("○ 未连接 (off)"), QStringLiteral("快速连接 [connect]"),
                            QStringLiteral("---"), QStringLiteral("代理模式"),
                            QStringLiteral("  智能分流 [mode_rules] ✓"),
                            QStringLiteral("  全局代理 [mode_global] ☐"),
                            QStringLiteral("  直连模式 [mode_direct] ☐"),
                            QStringLiteral("TUN 透明代理 [tun] ☐"), QStringLiteral("---"),
                            QStringLiteral("开机自启动 [autostart] ☐"), QStringLiteral("---"),
                            QStringLiteral("退出 Veyra [quit]")));
}

// icon is the file stem shared by the ":/icons/" resource and the "assets/icons/" asset.
struct StatusCase {
    TunnelStatus status;
    std::optional<QString> serverName;
    const char* icon;
    const char* toolTip;
    const char* statusLine;
    const char* action;  // the connect/disconnect line, or nullptr
};

class TrayStatusTest : public TrayServiceTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(TrayStatusTest, IconToolTipAndMenuFollowTheStatus) {
    const StatusCase& c = GetParam();
    TrayUpdate change;
    change.status = c.status;
    change.serverName = c.serverName;
    m_service.update(change);

    EXPECT_EQ(m_tray->iconPath(),
              QStringLiteral(":/icons/") + QString::fromUtf8(c.icon) + QStringLiteral(".png"));
    // Checks the naming chain from status to asset path without going through the tray.
    EXPECT_EQ(trayIconAsset(trayIconName(c.status)),
              QStringLiteral("assets/icons/") + QString::fromUtf8(c.icon) + QStringLiteral(".png"));
    EXPECT_EQ(m_tray->toolTip(), QString::fromUtf8(c.toolTip));
    const QStringList lines = menu();
    // Index 4 is the status line, which is always disabled.
    EXPECT_EQ(lines[4], QString::fromUtf8(c.statusLine) + QStringLiteral(" (off)"));
    // Without an action the status line is followed directly by the separator and the menu is one
    // line shorter, 15 instead of 16.
    if (c.action) {
        EXPECT_EQ(lines[5], QString::fromUtf8(c.action));
        EXPECT_EQ(lines.size(), 16);
    } else {
        EXPECT_EQ(lines[5], QStringLiteral("---"));
        EXPECT_EQ(lines.size(), 15);
    }
}

// switching is drawn as disconnected and disconnecting shares the connecting icon; connecting and
// disconnecting offer no action, while error offers connect again.
INSTANTIATE_TEST_SUITE_P(
    Statuses, TrayStatusTest,
    ::testing::Values(StatusCase{TunnelStatus::connected, QStringLiteral("HK 01"), "tray_connected",
                                 "Veyra · 已连接 — HK 01", "● 已连接  —  HK 01",
                                 "断开连接 [disconnect]"},
                      StatusCase{TunnelStatus::connected, std::nullopt, "tray_connected",
                                 "Veyra · 已连接", "● 已连接", "断开连接 [disconnect]"},
                      StatusCase{TunnelStatus::connecting, std::nullopt, "tray_connecting",
                                 "Veyra · 连接中…", "◌ 连接中…", nullptr},
                      StatusCase{TunnelStatus::disconnecting, std::nullopt, "tray_connecting",
                                 "Veyra · 断开中…", "◌ 断开中…", nullptr},
                      StatusCase{TunnelStatus::error, std::nullopt, "tray_error", "Veyra · 错误",
                                 "✕ 连接错误", "快速连接 [connect]"},
                      StatusCase{TunnelStatus::switching, std::nullopt, "tray_disconnected",
                                 "Veyra · 未连接", "○ 未连接", "快速连接 [connect]"}));

// An update that matches the state, or an empty one, returns false and draws nothing, so
// menuBuilds stays at the one build from init().
TEST_F(TrayServiceTest, UpdateRedrawsOnlyOnAChangeIconAndToolTipBeforeMenu) {
    m_tray->clearCalls();
    TrayUpdate sameMode;
    sameMode.proxyMode = ProxyMode::rules;
    sameMode.status = TunnelStatus::disconnected;
    sameMode.tunMode = false;
    EXPECT_FALSE(m_service.update(sameMode));
    // A default TrayUpdate carries no change at all.
    EXPECT_FALSE(m_service.update(TrayUpdate{}));
    EXPECT_TRUE(m_tray->calls().isEmpty());
    EXPECT_EQ(m_tray->menuBuilds(), 1);

    TrayUpdate global;
    global.proxyMode = ProxyMode::global;
    EXPECT_TRUE(m_service.update(global));
    // A change redraws icon and tool tip before the menu and does not call show again; the tool
    // tip now carries the status suffix, unlike after init().
    EXPECT_THAT(
        m_tray->calls(),
        ElementsAre(QStringLiteral("setIcon :/icons/tray_disconnected.png"),
                    QStringLiteral("setToolTip Veyra · 未连接"), QStringLiteral("setMenu")));
    EXPECT_EQ(menu()[8], QStringLiteral("  智能分流 [mode_rules] ☐"));
    EXPECT_EQ(menu()[9], QStringLiteral("  全局代理 [mode_global] ✓"));
    // Repeating the same change is again no change, leaving two menu builds in total.
    EXPECT_FALSE(m_service.update(global));
    EXPECT_EQ(m_tray->menuBuilds(), 2);
}

// serverName survives updates that leave it unset; only clearServerName removes it, and it wins
// over a serverName sent in the same update.
TEST_F(TrayServiceTest, NodeNameStaysUntilClearedExplicitly) {
    TrayUpdate connected;
    connected.status = TunnelStatus::connected;
    connected.serverName = QStringLiteral("HK 01");
    m_service.update(connected);

    TrayUpdate tunOnly;
    tunOnly.tunMode = true;
    EXPECT_TRUE(m_service.update(tunOnly));
    EXPECT_EQ(m_tray->toolTip(), QStringLiteral("Veyra · 已连接 — HK 01"));
    EXPECT_EQ(menu()[4], QStringLiteral("● 已连接  —  HK 01 (off)"));
    EXPECT_EQ(menu()[11], QStringLiteral("TUN 透明代理 [tun] ✓"));

    TrayUpdate sameName;
    sameName.serverName = QStringLiteral("HK 01");
    // Sending the name already held is not a change.
    EXPECT_FALSE(m_service.update(sameName));

    TrayUpdate clear;
    clear.clearServerName = true;
    clear.serverName = QStringLiteral("ignored");
    EXPECT_TRUE(m_service.update(clear));
    EXPECT_FALSE(m_service.state().serverName);
    EXPECT_EQ(m_tray->toolTip(), QStringLiteral("Veyra · 已连接"));
    EXPECT_EQ(menu()[4], QStringLiteral("● 已连接 (off)"));
    EXPECT_FALSE(m_service.update(clear)) << "nothing left to clear";
}

// Clicks only call back: the state keeps global mode and TUN on until an update says otherwise.
TEST_F(TrayServiceTest, ClicksReachTheirCallbacksWithoutChangingTheMirror) {
    TrayUpdate state;
    state.proxyMode = ProxyMode::global;
    state.tunMode = true;
    state.autostart = true;
    m_service.update(state);

    m_tray->clickLeft();
    m_tray->clickRight();
    // disconnect is not in this list because while disconnected the action item is connect; tun
    // reports the opposite of the current state, so with tunMode true it logs "tun off".
    for (const char* key : {"show", "connect", "mode_rules", "mode_global", "mode_direct", "tun",
                            "autostart", "quit"}) {
        EXPECT_TRUE(m_tray->clickItem(QString::fromUtf8(key))) << key;
    }
    // Choosing the mode that is already checked still reports it.
    EXPECT_THAT(m_clicks, ElementsAre(QStringLiteral("show"), QStringLiteral("show"),
                                      QStringLiteral("connect"), QStringLiteral("mode rules"),
                                      QStringLiteral("mode global"), QStringLiteral("mode direct"),
                                      QStringLiteral("tun off"), QStringLiteral("autostart"),
                                      QStringLiteral("quit")));
    EXPECT_EQ(m_service.state().proxyMode, ProxyMode::global);
    EXPECT_TRUE(m_service.state().tunMode);

    m_clicks.clear();
    TrayUpdate connected;
    connected.status = TunnelStatus::connected;
    m_service.update(connected);
    // Once connected the action item's key becomes disconnect.
    EXPECT_TRUE(m_tray->clickItem(QStringLiteral("disconnect")));
    EXPECT_THAT(m_clicks, ElementsAre(QStringLiteral("disconnect")));
}

// A key no longer in the current menu, the disabled title's label and an empty key all call
// nothing.
TEST_F(TrayServiceTest, AClickFromAReplacedMenuDoesNothing) {
    TrayUpdate connecting;
    connecting.status = TunnelStatus::connecting;
    m_service.update(connecting);
    // The "快速连接" item of the menu shown before is no longer on screen.
    Q_EMIT m_tray->itemClicked(QStringLiteral("connect"));
    Q_EMIT m_tray->itemClicked(QStringLiteral("Veyra"));
    Q_EMIT m_tray->itemClicked(QString());
    EXPECT_TRUE(m_clicks.isEmpty());
}

// With empty callbacks the click still lands, since clickItem finds quit, but nothing is called.
TEST_F(TrayServiceTest, ClicksWithoutCallbacksDoNothing) {
    m_service.setCallbacks({});
    m_tray->clickLeft();
    EXPECT_TRUE(m_tray->clickItem(QStringLiteral("quit")));
    EXPECT_TRUE(m_clicks.isEmpty());
}

// destroy() takes the icon off screen and stops the service hearing the tray's signals.
TEST_F(TrayServiceTest, DestroyRemovesTheIconAndStopsListening) {
    m_service.destroy();
    EXPECT_TRUE(m_tray->isDestroyed());
    EXPECT_FALSE(m_tray->isShown());
    // The facility would still deliver a late click; the service no longer hears it.
    Q_EMIT m_tray->leftClicked();
    Q_EMIT m_tray->itemClicked(QStringLiteral("quit"));
    EXPECT_TRUE(m_clicks.isEmpty());
}

// With a null tray the service still keeps its state and reports changes; there is just nothing to
// draw on.
TEST(TrayServiceWithoutTray, EveryCallIsHarmless) {
    TrayService service(nullptr);
    service.init();
    TrayUpdate change;
    change.status = TunnelStatus::connected;
    EXPECT_TRUE(service.update(change));
    EXPECT_EQ(service.state().status, TunnelStatus::connected);
    service.destroy();
}

// instance() is one shared service; the test resets its callbacks and tray at the end because the
// instance outlives the test.
TEST(TrayServiceInstance, IsOneServiceDrawingOnTheRegisteredTray) {
    auto first = std::make_shared<MemoryTrayIcon>();
    TrayService::useTrayIcon(first);
    TrayService& service = TrayService::instance();
    EXPECT_EQ(&service, &TrayService::instance());
    service.init();
    EXPECT_EQ(first->menuBuilds(), 1);

    // A tray registered later takes over, clicks included.
    auto second = std::make_shared<MemoryTrayIcon>();
    TrayService::useTrayIcon(second);
    int shows = 0;
    service.callbacks().onShow = [&shows] { ++shows; };
    second->clickLeft();
    // Clicks on the replaced tray are no longer heard, so shows stays at 1.
    first->clickLeft();
    EXPECT_EQ(shows, 1);
    service.destroy();
    service.callbacks() = {};
    TrayService::useTrayIcon(nullptr);
}

// The pictures the tray draws ship as bundled resources.
TEST(TrayIcons, EveryIconIsABundled44PixelPng) {
    // VEYRA_SOURCE_DIR is a string literal, joined to the rest of the path by adjacent-literal
    // concatenation.
    QFile qrc(QStringLiteral(VEYRA_SOURCE_DIR "/src/app/resources/veyra.qrc"));
    ASSERT_TRUE(qrc.open(QIODevice::ReadOnly));
    const QByteArray listing = qrc.readAll();
    // disconnecting and switching are left out because their icons are the connecting and
    // disconnected ones, as TrayStatusTest shows.
    for (TunnelStatus status : {TunnelStatus::connected, TunnelStatus::connecting,
                                TunnelStatus::error, TunnelStatus::disconnected}) {
        const QString resource = trayIconResource(trayIconAsset(trayIconName(status)));
        ASSERT_TRUE(resource.startsWith(QStringLiteral(":/"))) << resource.toStdString();
        // Drops ":/" to get the path relative to the resource directory, which is how the listing
        // names its files.
        const QString relative = resource.mid(2);
        SCOPED_TRACE(relative.toStdString());
        const QByteArray entry = "<file>" + relative.toUtf8() + "</file>";
        EXPECT_TRUE(listing.contains(entry));
        QFile png(QStringLiteral(VEYRA_SOURCE_DIR "/src/app/resources/") + relative);
        ASSERT_TRUE(png.open(QIODevice::ReadOnly));
        // The first 24 bytes hold the 8-byte PNG signature, the IHDR chunk length and type, then
        // width and height as 4-byte big-endian numbers at offsets 16 and 20; 0x2c is 44.
        const QByteArray head = png.read(24);
        ASSERT_EQ(head.size(), 24);
        EXPECT_TRUE(head.startsWith("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(head.mid(12, 4), QByteArray("IHDR"));
        EXPECT_EQ(head.mid(16, 8), QByteArray::fromHex("0000002c0000002c")) << "44 × 44";
    }
}

}  // namespace
}  // namespace veyra
