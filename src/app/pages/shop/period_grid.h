#pragma once

#include <QAbstractButton>
#include <QWidget>

#include <optional>

#include "panel/models/plan.h"
#include "panel/models/subscription_period.h"

namespace veyra {

// One period of a plan: label, price, price per month with the saving, and the "最省" or "推荐"
// badge over its top-right corner. Outlined in the primary colour when selected.
class PeriodCard : public QAbstractButton {
    Q_OBJECT
public:
    PeriodCard(const Plan& plan, SubscriptionPeriod period, QWidget* parent = nullptr);

    SubscriptionPeriod period() const { return m_period; }
    QString priceText() const { return m_price; }
    QString perMonthText() const { return m_perMonth; }
    QString badge() const { return m_badge; }
    void setBadge(const QString& badge, const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SubscriptionPeriod m_period;
    QString m_price;
    QString m_perMonth;
    QString m_badge;
    QColor m_badgeColor;
};

// The periods on offer two to a row; one is selected at a time.
class PeriodGrid : public QWidget {
    Q_OBJECT
public:
    PeriodGrid(const Plan& plan, std::optional<SubscriptionPeriod> selected,
               QWidget* parent = nullptr);

    QList<PeriodCard*> cards() const { return m_cards; }
    PeriodCard* card(SubscriptionPeriod period) const;
    std::optional<SubscriptionPeriod> selected() const { return m_selected; }

Q_SIGNALS:
    void selectedChanged(SubscriptionPeriod period);

private:
    void select(SubscriptionPeriod period);

    QList<PeriodCard*> m_cards;
    std::optional<SubscriptionPeriod> m_selected;
};

}  // namespace veyra
