/*
 * Looks up a plan's stored price for a subscription period.
 */
#include "panel/models/plan.h"

namespace veyra {

Plan::Plan(Fields fields) : m_fields(std::move(fields)) {}

std::optional<qint64> Plan::priceFor(SubscriptionPeriod period) const {
    // Three years, one-time and reset have no price field, so they always give none; the other
    // periods give none when their field is unset.
    switch (period.member()) {
        case SubscriptionPeriod::monthly:
            return m_fields.monthPrice;
        case SubscriptionPeriod::quarterly:
            return m_fields.quarterPrice;
        case SubscriptionPeriod::halfYearly:
            return m_fields.halfYearPrice;
        case SubscriptionPeriod::yearly:
            return m_fields.yearPrice;
        case SubscriptionPeriod::twoYearly:
            return m_fields.twoYearPrice;
        case SubscriptionPeriod::threeYearly:
        case SubscriptionPeriod::onetime:
        case SubscriptionPeriod::reset:
            break;
    }
    return std::nullopt;
}

}  // namespace veyra
