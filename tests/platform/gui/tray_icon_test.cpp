/*
 * Tests QtTrayIcon against the QSystemTrayIcon and QMenu it exposes. Menus are built from
 * TrayMenuItem lists and checked through a text rendering. Actions are triggered directly to check
 * the keys that itemClicked reports, and activation reasons are emitted by hand. describe and
 * findAction both walk the menu tree recursively, so entries inside submenus are reached by their
 * text.
 */
#include "platform/gui/qt_tray_icon.h"
#include "support/eventually.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>

namespace veyra {
namespace {

using ::testing::ElementsAre;

// One line per action: its text and state, submenus indented.
QStringList describe(const QMenu* menu, const QString& indent = QString()) {
    // Each line is the indent plus the text, then " [disabled]" and a check mark where they apply;
    // separators become "---". For example, an unchecked check inside a submenu renders as "  name
    // [ ]".
    QStringList lines;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            lines.append(indent + QStringLiteral("---"));
            continue;
        }
        QString line = indent + action->text();
        if (!action->isEnabled()) {
            line += QStringLiteral(" [disabled]");
        }
        if (action->isCheckable()) {
            line += action->isChecked() ? QStringLiteral(" [x]") : QStringLiteral(" [ ]");
        }
        lines.append(line);
        if (action->menu() != nullptr) {
            lines += describe(action->menu(), indent + QStringLiteral("  "));
        }
    }
    return lines;
}

// Depth first: a submenu's own action is compared before its children, and the first match wins.
// Answers nullptr if nothing matches.
QAction* findAction(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
        if (action->menu() != nullptr) {
            if (QAction* found = findAction(action->menu(), text)) {
                return found;
            }
        }
    }
    return nullptr;
}

// tunOn sets only the tun check. Inside the submenu, the rules check is always on and the global
// check always off.
QList<TrayMenuItem> sampleMenu(bool tunOn) {
    return {
        TrayMenuItem::makeLabel(QStringLiteral("Veyra")),
        TrayMenuItem::makeSeparator(),
        TrayMenuItem::makeAction(QStringLiteral("show"), QStringLiteral("显示主界面")),
        TrayMenuItem::makeSubmenu(QStringLiteral("代理模式"),
                                  {TrayMenuItem::makeCheck(QStringLiteral("mode_rules"),
                                                           QStringLiteral("智能分流"), true),
                                   TrayMenuItem::makeCheck(QStringLiteral("mode_global"),
                                                           QStringLiteral("全局代理"), false)}),
        TrayMenuItem::makeCheck(QStringLiteral("tun"), QStringLiteral("TUN 透明代理"), tunOn),
        TrayMenuItem::makeSeparator(),
        TrayMenuItem::makeAction(QStringLiteral("quit"), QStringLiteral("退出 Veyra")),
    };
}

TEST(QtTrayIcon, BuildsTheMenuFromTheItems) {
    QtTrayIcon tray;
    tray.setMenu(sampleMenu(false));

    ASSERT_NE(tray.contextMenu(), nullptr);
    // The built menu must be the one installed on the system tray icon.
    EXPECT_EQ(tray.systemTrayIcon().contextMenu(), tray.contextMenu());
    EXPECT_THAT(describe(tray.contextMenu()),
                ElementsAre(QStringLiteral("Veyra [disabled]"), QStringLiteral("---"),
                            QStringLiteral("显示主界面"), QStringLiteral("代理模式"),
                            QStringLiteral("  智能分流 [x]"), QStringLiteral("  全局代理 [ ]"),
                            QStringLiteral("TUN 透明代理 [ ]"), QStringLiteral("---"),
                            QStringLiteral("退出 Veyra")));
}

TEST(QtTrayIcon, TriggeredActionsReportTheirKeys) {
    QtTrayIcon tray;
    tray.setMenu(sampleMenu(false));
    QSignalSpy clicks(&tray, &TrayIcon::itemClicked);

    findAction(tray.contextMenu(), QStringLiteral("全局代理"))->trigger();
    findAction(tray.contextMenu(), QStringLiteral("退出 Veyra"))->trigger();
    // The disabled label is triggered too, and it must add no click.
    findAction(tray.contextMenu(), QStringLiteral("Veyra"))->trigger();  // disabled label

    // Only the two keyed actions count, in the order they were triggered.
    ASSERT_EQ(clicks.count(), 2);
    EXPECT_EQ(clicks.at(0).at(0).toString(), QStringLiteral("mode_global"));
    EXPECT_EQ(clicks.at(1).at(0).toString(), QStringLiteral("quit"));
}

TEST(QtTrayIcon, AClickThatRebuildsTheMenuIsSafeAndTheNewMenuTakesOver) {
    QtTrayIcon tray;
    tray.setMenu(sampleMenu(false));
    QObject::connect(&tray, &TrayIcon::itemClicked, &tray,
                     [&tray](const QString& key) { tray.setMenu(sampleMenu(key == u"tun")); });
    QPointer<QMenu> oldMenu = tray.contextMenu();

    findAction(oldMenu, QStringLiteral("TUN 透明代理"))->trigger();
    // QPointer turns null once the old menu is deleted. That happens only after the click returns,
    // so it is polled.
    ASSERT_TRUE(eventually([&] { return oldMenu.isNull(); }));

    EXPECT_TRUE(findAction(tray.contextMenu(), QStringLiteral("TUN 透明代理"))->isChecked());
}

TEST(QtTrayIcon, MouseButtonsBecomeLeftAndRightClicks) {
    QtTrayIcon tray;
    QSignalSpy left(&tray, &TrayIcon::leftClicked);
    QSignalSpy right(&tray, &TrayIcon::rightClicked);

    // Trigger must map to leftClicked and Context to rightClicked. DoubleClick must raise neither,
    // since each count is expected to be one.
    Q_EMIT tray.systemTrayIcon().activated(QSystemTrayIcon::Trigger);
    Q_EMIT tray.systemTrayIcon().activated(QSystemTrayIcon::Context);
    Q_EMIT tray.systemTrayIcon().activated(QSystemTrayIcon::DoubleClick);

    EXPECT_EQ(left.count(), 1);
    EXPECT_EQ(right.count(), 1);
}

TEST(QtTrayIcon, IconTooltipAndDestroy) {
    QtTrayIcon tray;
    tray.setIcon(QStringLiteral(":/icons/veyra.svg"));
    tray.setToolTip(QStringLiteral("Veyra · 未连接"));
    tray.setMenu(sampleMenu(false));
    tray.show();

    EXPECT_FALSE(tray.systemTrayIcon().icon().isNull());
    EXPECT_EQ(tray.systemTrayIcon().toolTip(), QStringLiteral("Veyra · 未连接"));

    // After destroy, the icon must be hidden and no longer hold a context menu.
    tray.destroy();
    EXPECT_FALSE(tray.systemTrayIcon().isVisible());
    EXPECT_EQ(tray.systemTrayIcon().contextMenu(), nullptr);
}

}  // namespace
}  // namespace veyra
