#pragma once

#include "platform/tray_icon.h"

#include <QStringList>

namespace veyra {

// A tray icon that exists only as state: the icon path, tooltip and menu last set, whether it is
// shown or destroyed, and a log of calls ("setIcon PATH", "setToolTip TEXT", "setMenu",
// "show", "destroy"). The click methods play the user; a destroyed icon cannot be clicked.
class MemoryTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    using TrayIcon::TrayIcon;

    bool isAvailable() const override { return m_available; }
    void setIcon(const QString& iconPath) override;
    void setToolTip(const QString& text) override;
    void setMenu(const QList<TrayMenuItem>& items) override;
    void show() override;
    void destroy() override;

    void setAvailable(bool available) { m_available = available; }
    void clickLeft();
    void clickRight();
    // Clicks the enabled item with this key anywhere in the current menu (submenus included).
    // Answers false, emitting nothing, when the menu has no such clickable item.
    bool clickItem(const QString& key);
    // The item with this key in the current menu, searched through submenus.
    std::optional<TrayMenuItem> findItem(const QString& key) const;

    const QString& iconPath() const { return m_iconPath; }
    const QString& toolTip() const { return m_toolTip; }
    const QList<TrayMenuItem>& menu() const { return m_menu; }
    bool isShown() const { return m_shown; }
    bool isDestroyed() const { return m_destroyed; }
    int menuBuilds() const { return m_menuBuilds; }
    const QStringList& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

private:
    QStringList m_calls;
    QString m_iconPath;
    QString m_toolTip;
    QList<TrayMenuItem> m_menu;
    int m_menuBuilds = 0;
    bool m_available = true;
    bool m_shown = false;
    bool m_destroyed = false;
};

}  // namespace veyra
