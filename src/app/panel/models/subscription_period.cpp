/*
 * Gives each SubscriptionPeriod member a name, a panel price key and a user label through one
 * table indexed by the member's position. The from* lookups search all() in index order and return
 * none when nothing matches.
 */
#include "panel/models/subscription_period.h"

#include <array>

namespace veyra {

namespace {

// One row of texts per period. The label is a UTF-16 literal, so QString::fromUtf16 reads it
// without a conversion step.
struct PeriodText {
    const char* name;
    const char* apiKey;
    const char16_t* label;
};

// Indexed by SubscriptionPeriod::Member.
constexpr std::array<PeriodText, 8> periodTexts{{
    {"monthly", "month_price", u"月付"},
    {"quarterly", "quarter_price", u"季付"},
    {"halfYearly", "half_year_price", u"半年付"},
    {"yearly", "year_price", u"年付"},
    {"twoYearly", "two_year_price", u"两年付"},
    {"threeYearly", "three_year_price", u"三年付"},
    {"onetime", "onetime_price", u"一次性"},
    {"reset", "reset_price", u"流量重置"},
}};

// The table rows must stay in enum order and one row per member. A member with no row would index
// past the end of the eight-entry array.
const PeriodText& textsOf(SubscriptionPeriod period) {
    return periodTexts[static_cast<size_t>(period.index())];
}

}  // namespace

const QList<SubscriptionPeriod>& SubscriptionPeriod::all() {
    static const QList<SubscriptionPeriod> periods{monthly,   quarterly,   halfYearly, yearly,
                                                   twoYearly, threeYearly, onetime,    reset};
    return periods;
}

// The check against all() bounds the index, so fromIndex(8) or fromIndex(-1) gives none instead of
// reading past the list.
std::optional<SubscriptionPeriod> SubscriptionPeriod::fromIndex(qint64 index) {
    if (index < 0 || index >= all().size()) {
        return std::nullopt;
    }
    return all()[index];
}

// This is a linear, case-sensitive match on the exact name, so "Monthly" finds nothing. fromApiKey
// below works the same way on the price key.
std::optional<SubscriptionPeriod> SubscriptionPeriod::fromName(const QString& name) {
    for (const SubscriptionPeriod period : all()) {
        if (period.name() == name) {
            return period;
        }
    }
    return std::nullopt;
}

std::optional<SubscriptionPeriod> SubscriptionPeriod::fromApiKey(const QString& apiKey) {
    for (const SubscriptionPeriod period : all()) {
        if (period.apiKey() == apiKey) {
            return period;
        }
    }
    return std::nullopt;
}

QString SubscriptionPeriod::name() const {
    return QLatin1String(textsOf(*this).name);
}

QString SubscriptionPeriod::apiKey() const {
    return QLatin1String(textsOf(*this).apiKey);
}

// The labels are not Latin-1, so they take the UTF-16 path rather than the QLatin1String one used
// for name and apiKey.
QString SubscriptionPeriod::label() const {
    return QString::fromUtf16(textsOf(*this).label);
}

}  // namespace veyra
