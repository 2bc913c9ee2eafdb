#pragma once

#include "providers/app_route.h"

#include <QAbstractButton>
#include <QString>

class QToolButton;

namespace veyra {

class TapArea;

// What a route row says under the name: the chosen node, else "代理" or "直连".
QString routeSubtitle(const AppRoute& route);

// The title of a rules tab: its name, and its count when above 0 ("代理 3").
QString rulesTabTitle(const QString& name, int count);

// One custom rule in a fixed-width face with its remove control ("删除 <rule>").
QWidget* makeRuleRow(const QString& rule, QWidget* parent, QToolButton** removeButton);

// One per-application route: its icon, name, node or action and a chevron; drawn faint while
// the route is disabled.
TapArea* makeRouteRow(const AppRoute& route, QWidget* parent);

// One tab of the custom rules: an icon, the name and the count, underlined when selected.
class RulesTab : public QAbstractButton {
    Q_OBJECT
public:
    RulesTab(const QString& iconName, const QString& name, QWidget* parent = nullptr);

    void setCount(int count);
    QString name() const { return m_name; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_iconName;
    QString m_name;
    int m_count = 0;
};

}  // namespace veyra
