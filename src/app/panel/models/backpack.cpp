/*
 * Builds a BackpackItem from one panel JSON object through JsonRead, taking each default from a
 * default-constructed Fields so the defaults are defined once. BackpackResult only stores its
 * fields.
 */
#include "panel/models/backpack.h"

#include "panel/models/json_read.h"

namespace veyra {

BackpackItem::BackpackItem(Fields fields) : m_fields(std::move(fields)) {}

BackpackItem BackpackItem::fromJson(const Json& json) {
    const JsonRead in(json, QStringLiteral("BackpackItem"));
    // Read defaults come from here, so a missing shop_name falls back to the text in Fields.
    const Fields defaults;
    Fields fields{
        .id = in.readInt("id", defaults.id),
        .shopName = in.readString("shop_name", defaults.shopName),
        .planDays = in.readInt("plan_days", defaults.planDays),
        .planTraffic = in.readInt("plan_traffic", defaults.planTraffic),
        .datetime = in.readString("datetime", defaults.datetime),
        .classExpire = in.readOptionalString("class_expire"),
        .remainingDays = in.readOptionalInt("remaining_days"),
        .transferEnable = in.readOptionalInt("transfer_enable"),
        .usedTraffic = in.readOptionalInt("used_traffic"),
    };
    // These checks run after every kept field is read, and their values are dropped.
    in.checkString("status");
    in.checkNumber("price");
    in.checkInt("plan_class");
    in.checkString("activated_at");
    return BackpackItem(std::move(fields));
}

BackpackResult::BackpackResult(Fields fields) : m_fields(std::move(fields)) {}

}  // namespace veyra
