#pragma once

#include "platform/tray_icon.h"

#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

#include <memory>

namespace veyra {

// The tray icon on QSystemTrayIcon, its menu a QMenu rebuilt from the items on every change.
class QtTrayIcon : public TrayIcon {
    Q_OBJECT
public:
    explicit QtTrayIcon(QObject* parent = nullptr);
    ~QtTrayIcon() override;

    bool isAvailable() const override;
    void setIcon(const QString& iconPath) override;
    void setToolTip(const QString& text) override;
    void setMenu(const QList<TrayMenuItem>& items) override;
    void show() override;
    void destroy() override;

    // The menu currently attached, for inspection.
    QMenu* contextMenu() const { return m_menu; }
    QSystemTrayIcon& systemTrayIcon() { return icon(); }

private:
    // Made on first use: making one connects to the session bus, which is not worth delaying the
    // window for.
    QSystemTrayIcon& icon();
    void fill(QMenu* menu, const QList<TrayMenuItem>& items);
    void onActivated(QSystemTrayIcon::ActivationReason reason);

    std::unique_ptr<QSystemTrayIcon> m_icon;
    QPointer<QMenu> m_menu;
};

}  // namespace veyra
