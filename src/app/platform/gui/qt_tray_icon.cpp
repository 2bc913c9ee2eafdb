#include "platform/gui/qt_tray_icon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>

namespace veyra {

QtTrayIcon::QtTrayIcon(QObject* parent) : TrayIcon(parent) {
    QObject::connect(&m_icon, &QSystemTrayIcon::activated, this, &QtTrayIcon::onActivated);
}

QtTrayIcon::~QtTrayIcon() {
    m_icon.setContextMenu(nullptr);
    delete m_menu;
}

bool QtTrayIcon::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::setIcon(const QString& iconPath) {
    m_icon.setIcon(QIcon(iconPath));
}

void QtTrayIcon::setToolTip(const QString& text) {
    m_icon.setToolTip(text);
}

void QtTrayIcon::setMenu(const QList<TrayMenuItem>& items) {
    auto* menu = new QMenu();
    fill(menu, items);
    m_icon.setContextMenu(menu);
    // The old menu may be the one whose click led here; it goes once that click is handled.
    if (m_menu) {
        m_menu->deleteLater();
    }
    m_menu = menu;
}

void QtTrayIcon::show() {
    m_icon.show();
}

void QtTrayIcon::destroy() {
    m_icon.hide();
    m_icon.setContextMenu(nullptr);
    if (m_menu) {
        m_menu->deleteLater();
    }
    m_menu = nullptr;
}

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
        const QString key = item.key;
        QObject::connect(action, &QAction::triggered, this, [this, key] {
            if (!key.isEmpty()) {
                Q_EMIT itemClicked(key);
            }
        });
    }
}

void QtTrayIcon::onActivated(QSystemTrayIcon::ActivationReason reason) {
    if (reason == QSystemTrayIcon::Trigger) {
        Q_EMIT leftClicked();
    } else if (reason == QSystemTrayIcon::Context) {
        Q_EMIT rightClicked();
    }
}

}  // namespace veyra
