/*
 * Wraps a QSystemTrayIcon that is created on first use by icon(), which every setter goes through,
 * and turns its activation reasons into the leftClicked and rightClicked signals. setMenu builds a
 * new QMenu from a TrayMenuItem list with the recursive fill(), attaches it, and schedules the
 * previous menu for deletion. Each action in the menu emits itemClicked with its item's key.
 * destroy() hides the icon and detaches and drops the menu; the icon object itself is freed only
 * by the destructor.
 */
#include "platform/gui/qt_tray_icon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

namespace veyra {

QtTrayIcon::QtTrayIcon(QObject* parent) : TrayIcon(parent) {}

QtTrayIcon::~QtTrayIcon() {
    // The menu is detached before it is deleted, so the icon never holds a freed menu. m_menu is a
    // QPointer, so it reads null once the menu is gone, and deleting null does nothing.
    if (m_icon) {
        m_icon->setContextMenu(nullptr);
    }
    delete m_menu;
}

QSystemTrayIcon& QtTrayIcon::icon() {
    // Later calls return the same object. The activated connection uses this as its context, so it
    // ends when this object is destroyed.
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, this, &QtTrayIcon::onActivated);
    }
    return *m_icon;
}

bool QtTrayIcon::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::setIcon(const QString& iconPath) {
    icon().setIcon(QIcon(iconPath));
}

void QtTrayIcon::setToolTip(const QString& text) {
    icon().setToolTip(text);
}

void QtTrayIcon::setMenu(const QList<TrayMenuItem>& items) {
    auto* menu = new QMenu();
    fill(menu, items);
    icon().setContextMenu(menu);
    // The old menu may be the one whose click led here; it goes once that click is handled.
    if (m_menu) {
        m_menu->deleteLater();
    }
    m_menu = menu;
}

void QtTrayIcon::show() {
    icon().show();
}

void QtTrayIcon::destroy() {
    if (m_icon) {
        m_icon->hide();
        m_icon->setContextMenu(nullptr);
    }
    if (m_menu) {
        m_menu->deleteLater();
    }
    m_menu = nullptr;
}

// A separator flag wins over every other field. An item with a non-empty submenu becomes a
// submenu, and its key and checked state are not used. Only items whose checked holds a value
// become checkable.
void QtTrayIcon::fill(QMenu* menu, const QList<TrayMenuItem>& items) {
    for (const TrayMenuItem& item : items) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        if (!item.submenu.isEmpty()) {
            QMenu* submenu = menu->addMenu(item.label);
            submenu->setEnabled(item.enabled);
            fill(submenu, item.submenu);
            continue;
        }
        QAction* action = menu->addAction(item.label);
        action->setEnabled(item.enabled);
        if (item.checked) {
            action->setCheckable(true);
            action->setChecked(*item.checked);
        }
        // The key is copied so the lambda does not depend on the items list after setMenu returns.
        // An empty key gives an action that emits nothing when clicked.
        const QString key = item.key;
        QObject::connect(action, &QAction::triggered, this, [this, key] {
            if (!key.isEmpty()) {
                Q_EMIT itemClicked(key);
            }
        });
    }
}

void QtTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    // Any other reason, such as a double or middle click, emits nothing.
    if (reason == QSystemTrayIcon::Trigger) {
        Q_EMIT leftClicked();
    } else if (reason == QSystemTrayIcon::Context) {
        Q_EMIT rightClicked();
    }
}

}  // namespace veyra
