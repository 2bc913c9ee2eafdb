#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace veyra {

struct TrayMenuItem {
    QString key;  // reported by itemClicked; empty for separators
    QString label;
    bool separator = false;
    bool enabled = true;
    std::optional<bool> checked;  // a check box item when set
    QList<TrayMenuItem> submenu;  // a submenu when not empty

    static TrayMenuItem makeSeparator() {
        TrayMenuItem item;
        item.separator = true;
        return item;
    }
};

// The notification-area icon with its context menu.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~TrayIcon() override = default;

    // Whether the desktop has a notification area at all.
    virtual bool isAvailable() const = 0;
    // iconPath is a file or resource path (":/icons/tray.svg").
    virtual void setIcon(const QString& iconPath) = 0;
    virtual void setToolTip(const QString& text) = 0;
    virtual void setMenu(const QList<TrayMenuItem>& items) = 0;
    // Shows the icon; harmless when already shown.
    virtual void show() = 0;
    // Removes the icon and its menu from the screen until show() is called again.
    virtual void destroy() = 0;

Q_SIGNALS:
    void leftClicked();
    // The icon pops its menu up by itself; this only tells that it happened.
    void rightClicked();
    void itemClicked(const QString& key);
};

}  // namespace veyra
