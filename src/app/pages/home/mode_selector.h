#pragma once

#include <QAbstractButton>
#include <QWidget>

#include "providers/app_enums.h"

class QVariantAnimation;

namespace veyra {

// One half of the mode switch: an icon and a label, raised and in the primary colour when it is
// the current mode.
class ModeTab : public QAbstractButton {
    Q_OBJECT
public:
    ModeTab(const QString& label, const QString& iconName, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconName;
    bool m_selected = false;
    // 0 unselected, 1 selected; moves over 200 ms when the selection changes.
    QVariantAnimation* m_lift;
};

// "智能分流" and "全局代理" side by side. The direct mode has no tab, so with it neither is
// selected. A tap only asks for the mode; it does not reconnect.
class ModeSelector : public QWidget {
    Q_OBJECT
public:
    explicit ModeSelector(QWidget* parent = nullptr);

    void setMode(ProxyMode mode);
    ModeTab* rulesTab() const { return m_rules; }
    ModeTab* globalTab() const { return m_global; }

Q_SIGNALS:
    void modeRequested(ProxyMode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ModeTab* m_rules;
    ModeTab* m_global;
};

}  // namespace veyra
