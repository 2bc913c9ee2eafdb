#pragma once

#include <QAbstractButton>

#include "panel/models/plan.h"

namespace veyra {

class PlanIcon;
class TextLabel;

// One plan in the shop list: icon, name, starting price (or "面议"), traffic, devices and the
// node and level tags its features give, and a one-line subtitle. Clicking it opens the plan.
class PlanCard : public QAbstractButton {
    Q_OBJECT
public:
    explicit PlanCard(Plan plan, QWidget* parent = nullptr);

    const Plan& plan() const { return m_plan; }
    QString title() const;
    QString priceText() const;
    QStringList tagTexts() const;
    QString subtitle() const;
    PlanIcon* icon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refreshColors();

    Plan m_plan;
    PlanIcon* m_icon;
    TextLabel* m_title;
    TextLabel* m_price;
    TextLabel* m_per;
    TextLabel* m_subtitle = nullptr;
    QString m_subtitleText;
    QWidget* m_tags;
};

}  // namespace veyra
