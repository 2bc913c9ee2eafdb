#pragma once

#include "pages/rules/section_block.h"

#include <QList>

class QLabel;
class QToolButton;

namespace veyra {

class AppContainer;
class SwitchRow;

// "TUN 全局接管": the TUN switch and, while it is on, the administrator warning.
class TunModeSection : public SectionBlock {
    Q_OBJECT
public:
    explicit TunModeSection(AppContainer& container, QWidget* parent = nullptr);

    SwitchRow* switchRow() const { return m_switch; }
    bool warningShown() const;

private:
    void refresh();

    AppContainer& m_container;
    SwitchRow* m_switch;
    QWidget* m_warning;
};

// "局域网代理": the sharing switch and, while it is on, the addresses to give other devices
// with their copy controls, or "无法检测本机 IP 地址".
class LanProxySection : public SectionBlock {
    Q_OBJECT
public:
    explicit LanProxySection(AppContainer& container, QWidget* parent = nullptr);

    SwitchRow* switchRow() const { return m_switch; }
    // The texts shown under the switch (empty while it is off).
    QStringList detailTexts() const;
    // The copy controls of the address cards (HTTP, then SOCKS5), when shown.
    const QList<QToolButton*>& copyButtons() const { return m_copyButtons; }

private:
    void refresh();
    QWidget* addressCard(const QString& label, const QString& address, QWidget* parent);

    AppContainer& m_container;
    SwitchRow* m_switch;
    QWidget* m_details;
    QList<QToolButton*> m_copyButtons;
};

}  // namespace veyra
