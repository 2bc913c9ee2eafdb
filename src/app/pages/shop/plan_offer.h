#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "panel/models/plan.h"
#include "panel/models/subscription_period.h"

namespace veyra {

// How a plan is offered: its periods, prices per month and savings against the monthly price.
// All amounts are fen; savings are compared by cross-multiplying, never in floating point.

// Months a period buys (one-time and traffic reset: 0).
int periodMonths(SubscriptionPeriod period);

// The priced periods in their fixed order.
QList<SubscriptionPeriod> periodsOnOffer(const Plan& plan);
// The first priced period (none when nothing is priced): the card's starting price and the
// detail page's first selection.
std::optional<SubscriptionPeriod> firstPricedPeriod(const Plan& plan);

// A period's saving against paying monthly, as the exact fraction 1 − price / (months × monthly).
struct Saving {
    SubscriptionPeriod period;
    qint64 price = 0;
    qint64 months = 0;
    qint64 monthly = 0;

    // The percentage rounded to a whole number, as the card shows it.
    int roundedPercent() const;
    // Strictly more than percent per cent.
    bool exceeds(int percent) const;
};

// The saving of one period, when the plan has a positive monthly price, the period lasts more
// than one month and it costs less than as many months.
std::optional<Saving> savingFor(const Plan& plan, SubscriptionPeriod period);

// The "最省" period (largest saving; the earlier period wins a tie) and the "推荐" one (the
// second largest, only when it saves more than 4 %).
struct SavingBadges {
    std::optional<SubscriptionPeriod> best;
    std::optional<SubscriptionPeriod> recommended;
};
SavingBadges savingBadges(const Plan& plan);

// The price for one month of a period lasting two months or more, rounded to the fen.
std::optional<qint64> perMonthPrice(qint64 price, int months);

// The second line of a period card: "¥9.00/月  省10%", "¥9.00/月", or empty.
QString periodPriceLine(const Plan& plan, SubscriptionPeriod period);

// The price less the discount, never below zero nor above the price (a negative price or
// discount yields 0 or the price, never an inverted range).
qint64 finalPrice(qint64 fullPrice, qint64 discount);

}  // namespace veyra
