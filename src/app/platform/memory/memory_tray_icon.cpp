/*
 * Implements the in-memory tray icon. Each setter and show/destroy logs its call before changing
 * state, and the click methods emit signals only while the icon is not destroyed. Item clicks
 * first look the key up with findItem, which searches the current menu recursively.
 */
#include "platform/memory/memory_tray_icon.h"

namespace veyra {
namespace {

// Depth-first search in menu order, where the first match wins. Only leaf items (not separators
// and without a submenu) can match, so a submenu heading with this key is skipped and its children
// are searched instead.
std::optional<TrayMenuItem> findIn(const QList<TrayMenuItem>& items, const QString& key) {
    for (const TrayMenuItem& item : items) {
        if (!item.separator && item.submenu.isEmpty() && item.key == key) {
            return item;
        }
        if (auto found = findIn(item.submenu, key)) {
            return found;
        }
    }
    return std::nullopt;
}

}  // namespace

void MemoryTrayIcon::setIcon(const QString& iconPath) {
    m_calls.append(u"setIcon " % iconPath);
    m_iconPath = iconPath;
}

void MemoryTrayIcon::setToolTip(const QString& text) {
    m_calls.append(u"setToolTip " % text);
    m_toolTip = text;
}

void MemoryTrayIcon::setMenu(const QList<TrayMenuItem>& items) {
    m_calls.append(QStringLiteral("setMenu"));
    m_menu = items;
    // Counts every setMenu call, including one that sets the same menu again.
    ++m_menuBuilds;
}

void MemoryTrayIcon::show() {
    m_calls.append(QStringLiteral("show"));
    m_shown = true;
    // Showing after destroy() brings the icon back and makes it clickable again.
    m_destroyed = false;
}

void MemoryTrayIcon::destroy() {
    m_calls.append(QStringLiteral("destroy"));
    m_shown = false;
    m_destroyed = true;
    // Dropping the menu means findItem and clickItem find nothing until setMenu is called again.
    m_menu.clear();
}

void MemoryTrayIcon::clickLeft() {
    if (!m_destroyed) {
        Q_EMIT leftClicked();
    }
}

void MemoryTrayIcon::clickRight() {
    if (!m_destroyed) {
        Q_EMIT rightClicked();
    }
}

bool MemoryTrayIcon::clickItem(const QString& key) {
    const auto item = findItem(key);
    // An empty key is refused even when some menu item has an empty key.
    if (m_destroyed || key.isEmpty() || !item || !item->enabled) {
        return false;
    }
    Q_EMIT itemClicked(key);
    return true;
}

std::optional<TrayMenuItem> MemoryTrayIcon::findItem(const QString& key) const {
    return findIn(m_menu, key);
}

}  // namespace veyra
