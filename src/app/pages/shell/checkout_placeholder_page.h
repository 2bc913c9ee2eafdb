#pragma once

#include <QWidget>

#include "panel/models/plan.h"
#include "panel/models/subscription_period.h"

class QLabel;

namespace veyra {

class Button;
class TextLabel;

// Stands in for the checkout page until it exists: says which plan and period would be bought,
// that payment is not available here yet, and offers "返回".
class CheckoutPlaceholderPage : public QWidget {
    Q_OBJECT
public:
    CheckoutPlaceholderPage(const Plan& plan, SubscriptionPeriod period, QWidget* parent = nullptr);

    qint64 planId() const { return m_planId; }
    SubscriptionPeriod period() const { return m_period; }
    QString planText() const;
    Button* backButton() const { return m_back; }

Q_SIGNALS:
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshColors();

    qint64 m_planId;
    SubscriptionPeriod m_period;
    Button* m_back;
    TextLabel* m_title;
    TextLabel* m_plan;
    TextLabel* m_note;
};

}  // namespace veyra
