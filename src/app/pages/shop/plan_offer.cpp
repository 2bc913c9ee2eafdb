/*
 * Derives a plan's offer figures from its per-period prices in fen: months per period, the priced
 * periods, savings against the monthly price, the best and recommended badges, rounded per-month
 * prices and the price after a discount. savingFor is the single gate for savings. savingBadges
 * and periodPriceLine both build on it, so a period without a saving gets neither a badge nor a
 * percentage.
 */
#include "pages/shop/plan_offer.h"

#include <algorithm>

#include "pages/shop/commerce_format.h"

namespace veyra {

namespace {

// Compared strictly, so a saving of exactly 4 % earns no "推荐" badge.
constexpr int kRecommendAbovePercent = 4;

using Wide = __int128;

}  // namespace

// A zero here keeps one-time and reset periods out of savings and per-month prices. The final
// return covers values outside the listed members.
int periodMonths(SubscriptionPeriod period) {
    switch (period.member()) {
        case SubscriptionPeriod::monthly:
            return 1;
        case SubscriptionPeriod::quarterly:
            return 3;
        case SubscriptionPeriod::halfYearly:
            return 6;
        case SubscriptionPeriod::yearly:
            return 12;
        case SubscriptionPeriod::twoYearly:
            return 24;
        case SubscriptionPeriod::threeYearly:
            return 36;
        case SubscriptionPeriod::onetime:
        case SubscriptionPeriod::reset:
            return 0;
    }
    return 0;
}

QList<SubscriptionPeriod> periodsOnOffer(const Plan& plan) {
    QList<SubscriptionPeriod> periods;
    for (const SubscriptionPeriod period : SubscriptionPeriod::all()) {
        // Reset is never offered even when priced. The order comes from SubscriptionPeriod::all().
        if (period != SubscriptionPeriod::reset && plan.priceFor(period)) {
            periods.append(period);
        }
    }
    return periods;
}

std::optional<SubscriptionPeriod> firstPricedPeriod(const Plan& plan) {
    const QList<SubscriptionPeriod> periods = periodsOnOffer(plan);
    return periods.isEmpty() ? std::nullopt : std::optional(periods.first());
}

int Saving::roundedPercent() const {
    // 100 × (months × monthly − price) / (months × monthly), rounded half up.
    const Wide whole = Wide{months} * monthly;
    const Wide saved = whole - price;
    // Integer division truncates, which is half up because savingFor only returns positive
    // savings. Example: months 3, monthly 1000, price 2700 gives whole 3000 and saved 300, so
    // 63000 / 6000 = 10.
    return static_cast<int>((saved * 200 + whole) / (whole * 2));
}

bool Saving::exceeds(int percent) const {
    // 1 − price / whole > percent / 100  ⇔  100 × price < (100 − percent) × whole.
    const Wide whole = Wide{months} * monthly;
    // Example: price 2700, whole 3000, percent 4: 270000 < 288000, so it exceeds. exceeds(0) is
    // simply price < whole.
    return Wide{price} * 100 < Wide{100 - percent} * whole;
}

std::optional<Saving> savingFor(const Plan& plan, SubscriptionPeriod period) {
    const std::optional<qint64> monthly = plan.monthPrice();
    const std::optional<qint64> price = plan.priceFor(period);
    const int months = periodMonths(period);
    // Months of 1 or less excludes the monthly period itself, as well as one-time and reset.
    if (!monthly || *monthly <= 0 || !price || months <= 1) {
        return std::nullopt;
    }
    const Saving saving{period, *price, months, *monthly};
    // A price equal to or above the months bought monthly gives no saving.
    if (!saving.exceeds(0)) {
        return std::nullopt;
    }
    return saving;
}

SavingBadges savingBadges(const Plan& plan) {
    QList<Saving> savings;
    for (const SubscriptionPeriod period : periodsOnOffer(plan)) {
        if (const std::optional<Saving> saving = savingFor(plan, period)) {
            savings.append(*saving);
        }
    }
    // Larger saving first means a smaller price per month: a/m < b/n ⇔ a × n < b × m.
    std::stable_sort(savings.begin(), savings.end(), [](const Saving& a, const Saving& b) {
        // On equal per-month prices the stable sort keeps the earlier period first.
        return Wide{a.price} * b.months < Wide{b.price} * a.months;
    });
    SavingBadges badges;
    if (!savings.isEmpty()) {
        badges.best = savings[0].period;
    }
    // The best badge needs only a positive saving. The second needs more than 4 %.
    if (savings.size() >= 2 && savings[1].exceeds(kRecommendAbovePercent)) {
        badges.recommended = savings[1].period;
    }
    return badges;
}

std::optional<qint64> perMonthPrice(qint64 price, int months) {
    if (months < 2) {
        return std::nullopt;
    }
    // Rounded half away from zero, as a two-decimal display of the real quotient would.
    const qint64 half = months / 2;
    // Example: 2700 over 3 months: half 1, 2701 / 3 = 900. 1000 over 6: half 3, 1003 / 6 = 167.
    // Negative prices are mirrored, so they round away from zero too.
    return price >= 0 ? (price + half) / months : -((-price + half) / months);
}

QString periodPriceLine(const Plan& plan, SubscriptionPeriod period) {
    const std::optional<qint64> price = plan.priceFor(period);
    if (!price) {
        return {};
    }
    const std::optional<qint64> perMonth = perMonthPrice(*price, periodMonths(period));
    // Periods under two months, such as monthly and one-time, get an empty line.
    if (!perMonth) {
        return {};
    }
    QString line = fmtCents(*perMonth) + QStringLiteral("/月");
    if (const std::optional<Saving> saving = savingFor(plan, period)) {
        line += QStringLiteral("  省") + QString::number(saving->roundedPercent()) + u'%';
    }
    return line;
}

qint64 finalPrice(qint64 fullPrice, qint64 discount) {
    // A zero or negative full price always gives 0. A negative discount is ignored, and a discount
    // above the price clamps the result to 0, e.g. 1500 less 2000 gives 0.
    if (fullPrice <= 0) {
        return 0;
    }
    const qint64 lessDiscount =
        discount < 0 ? fullPrice : fullPrice - std::min(discount, fullPrice);
    return std::max<qint64>(0, std::min(lessDiscount, fullPrice));
}

}  // namespace veyra
