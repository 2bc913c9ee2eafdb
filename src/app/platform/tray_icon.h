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
    static TrayMenuItem makeAction(QString key, QString label) {
        TrayMenuItem item;
        item.key = std::move(key);
        item.label = std::move(label);
        return item;
    }
    // A line of text that cannot be clicked.
    static TrayMenuItem makeLabel(QString label) {
        TrayMenuItem item;
        item.label = std::move(label);
        item.enabled = false;
        return item;
    }
    static TrayMenuItem makeCheck(QString key, QString label, bool checked) {
        TrayMenuItem item = makeAction(std::move(key), std::move(label));
        item.checked = checked;
        return item;
    }
    static TrayMenuItem makeSubmenu(QString label, QList<TrayMenuItem> items) {
        TrayMenuItem item;
        item.label = std::move(label);
        item.submenu = std::move(items);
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
