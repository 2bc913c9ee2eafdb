/*
 * Turns the mirrored tray state into what the tray shows: an icon name, its asset and resource
 * paths, a tooltip and the full menu. Each function reads only its arguments and the fixed app
 * name and directories. Callers can therefore rebuild everything on any state change.
 */
#include "services/tray/tray_menu.h"

namespace veyra {

namespace {

const QString appName = QStringLiteral("Veyra");
const QString assetDirectory = QStringLiteral("assets/icons/");
const QString resourceDirectory = QStringLiteral(":/icons/");

// Disconnected and switching share the idle line after the switch. Connected appends the server
// name only when one is known, for example "● 已连接  —  Tokyo".
QString statusLine(const TrayState& state) {
    switch (state.status) {
        case TunnelStatus::connected:
            if (state.serverName) {
                return QStringLiteral("● 已连接") + QStringLiteral("  —  ") + *state.serverName;
            }
            return QStringLiteral("● 已连接");
        case TunnelStatus::connecting:
            return QStringLiteral("◌ 连接中…");
        case TunnelStatus::disconnecting:
            return QStringLiteral("◌ 断开中…");
        case TunnelStatus::error:
            return QStringLiteral("✕ 连接错误");
        case TunnelStatus::disconnected:
        case TunnelStatus::switching:
            break;
    }
    return QStringLiteral("○ 未连接");
}

// The check whose mode equals the given one is ticked; the others are not.
QList<TrayMenuItem> modeSubmenu(ProxyMode mode) {
    return {
        TrayMenuItem::makeCheck(tray_keys::modeRules, QStringLiteral("智能分流"),
                                mode == ProxyMode::rules),
        TrayMenuItem::makeCheck(tray_keys::modeGlobal, QStringLiteral("全局代理"),
                                mode == ProxyMode::global),
        TrayMenuItem::makeCheck(tray_keys::modeDirect, QStringLiteral("直连模式"),
                                mode == ProxyMode::direct),
    };
}

}  // namespace

// Switching is drawn with the disconnected icon, not the connecting one.
QString trayIconName(TunnelStatus status) {
    switch (status) {
        case TunnelStatus::connected:
            return QStringLiteral("tray_connected");
        case TunnelStatus::connecting:
        case TunnelStatus::disconnecting:
            return QStringLiteral("tray_connecting");
        case TunnelStatus::error:
            return QStringLiteral("tray_error");
        case TunnelStatus::disconnected:
        case TunnelStatus::switching:
            break;
    }
    return QStringLiteral("tray_disconnected");
}

QString trayIconAsset(const QString& iconName) {
    return assetDirectory + iconName + QStringLiteral(".png");
}

// Only paths under the asset directory are mapped: "assets/icons/tray_error.png" drops its
// 13-character prefix and becomes ":/icons/tray_error.png". Any other path comes back unchanged.
QString trayIconResource(const QString& asset) {
    if (asset.startsWith(assetDirectory)) {
        return resourceDirectory + asset.mid(assetDirectory.size());
    }
    return asset;
}

// Follows statusLine with the app name in front, for example "Veyra · 已连接 — Tokyo"; switching also
// reads as not connected here.
QString trayToolTip(const TrayState& state) {
    switch (state.status) {
        case TunnelStatus::connected:
            if (state.serverName) {
                return appName + QStringLiteral(" · 已连接") + QStringLiteral(" — ") +
                       *state.serverName;
            }
            return appName + QStringLiteral(" · 已连接");
        case TunnelStatus::connecting:
            return appName + QStringLiteral(" · 连接中…");
        case TunnelStatus::disconnecting:
            return appName + QStringLiteral(" · 断开中…");
        case TunnelStatus::error:
            return appName + QStringLiteral(" · 错误");
        case TunnelStatus::disconnected:
        case TunnelStatus::switching:
            break;
    }
    return appName + QStringLiteral(" · 未连接");
}

// Items come in fixed groups split by separators: the title, then show, then the status with its
// action, then the mode submenu and TUN, then autostart, then quit.
QList<TrayMenuItem> buildTrayMenu(const TrayState& state) {
    QList<TrayMenuItem> menu;
    menu.append(TrayMenuItem::makeLabel(appName));
    menu.append(TrayMenuItem::makeSeparator());
    menu.append(TrayMenuItem::makeAction(tray_keys::show, QStringLiteral("显示主界面")));
    menu.append(TrayMenuItem::makeSeparator());
    menu.append(TrayMenuItem::makeLabel(statusLine(state)));
    // While the tunnel is changing, neither action would make sense.
    if (state.status == TunnelStatus::connected) {
        menu.append(TrayMenuItem::makeAction(tray_keys::disconnect, QStringLiteral("断开连接")));
    } else if (state.status != TunnelStatus::connecting &&
               state.status != TunnelStatus::disconnecting) {
        menu.append(TrayMenuItem::makeAction(tray_keys::connect, QStringLiteral("快速连接")));
    }
    menu.append(TrayMenuItem::makeSeparator());
    menu.append(
        TrayMenuItem::makeSubmenu(QStringLiteral("代理模式"), modeSubmenu(state.proxyMode)));
    menu.append(
        TrayMenuItem::makeCheck(tray_keys::tun, QStringLiteral("TUN 透明代理"), state.tunMode));
    menu.append(TrayMenuItem::makeSeparator());
    menu.append(TrayMenuItem::makeCheck(tray_keys::autostart, QStringLiteral("开机自启动"),
                                        state.autostart));
    menu.append(TrayMenuItem::makeSeparator());
    menu.append(TrayMenuItem::makeAction(tray_keys::quit, QStringLiteral("退出 Veyra")));
    return menu;
}

}  // namespace veyra
