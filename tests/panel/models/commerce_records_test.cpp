/*
 * Tests the commerce models. SubscriptionPeriod must list eight periods in a fixed order, and its
 * index, name and API key lookups must each lead back to the same period. Plan::priceFor turns a
 * period into an optional price. OrderStatus::fromValue maps raw numbers to statuses, and
 * CreateOrderParams::toJson writes the request body. BackpackItem::fromJson fills in defaults and
 * reports mistyped keys. Parse failures are checked by turning the thrown PanelFormatError into
 * its message with formatErrorOf and comparing it with formatMessage, which adds the common
 * prefix.
 */
#include "panel/models/backpack.h"
#include "panel/models/order.h"
#include "panel/models/plan.h"
#include "panel/models/subscription_period.h"
#include "record_test_support.h"

#include <gmock/gmock.h>

namespace veyra {
namespace {

using test::formatErrorOf;
using test::formatMessage;
using test::json;

// --- SubscriptionPeriod ------------------------------------------------------------------------

TEST(SubscriptionPeriodTable, HasEveryMemberWithItsKeysInOrder) {
    // The position of each row is the expected index(), so the array order is itself part of what
    // is checked.
    const struct {
        const char* name;
        const char* apiKey;
        const char* label;
    } rows[] = {
        {"monthly", "month_price", "月付"},          {"quarterly", "quarter_price", "季付"},
        {"halfYearly", "half_year_price", "半年付"}, {"yearly", "year_price", "年付"},
        {"twoYearly", "two_year_price", "两年付"},   {"threeYearly", "three_year_price", "三年付"},
        {"onetime", "onetime_price", "一次性"},      {"reset", "reset_price", "流量重置"},
    };
    // ASSERT rather than EXPECT, so that a short all() stops the test before the loop indexes past
    // its end.
    ASSERT_EQ(SubscriptionPeriod::all().size(), std::size(rows));
    for (int index = 0; index < static_cast<int>(std::size(rows)); ++index) {
        const SubscriptionPeriod period = SubscriptionPeriod::all()[index];
        EXPECT_EQ(period.index(), index);
        EXPECT_EQ(period.name(), QString::fromUtf8(rows[index].name));
        EXPECT_EQ(period.apiKey(), QString::fromUtf8(rows[index].apiKey));
        EXPECT_EQ(period.label(), QString::fromUtf8(rows[index].label));
        // Each of the three lookups must return this same period, so index, name and API key each
        // round-trip.
        EXPECT_EQ(SubscriptionPeriod::fromIndex(index), period);
        EXPECT_EQ(SubscriptionPeriod::fromName(period.name()), period);
        EXPECT_EQ(SubscriptionPeriod::fromApiKey(period.apiKey()), period);
    }
}

// Valid indices run from 0 to 7, so 8 is one past the end. Names are matched by case ("Monthly"
// fails), and names and API keys are separate, so neither lookup accepts the other's key.
TEST(SubscriptionPeriodLookup, FindsNothingForUnknownKeys) {
    EXPECT_EQ(SubscriptionPeriod::fromIndex(-1), std::nullopt);
    EXPECT_EQ(SubscriptionPeriod::fromIndex(8), std::nullopt);
    EXPECT_EQ(SubscriptionPeriod::fromName(QStringLiteral("Monthly")), std::nullopt);
    EXPECT_EQ(SubscriptionPeriod::fromName(QStringLiteral("month_price")), std::nullopt);
    EXPECT_EQ(SubscriptionPeriod::fromApiKey(QStringLiteral("monthly")), std::nullopt);
}

// --- Plan --------------------------------------------------------------------------------------

TEST(PlanPrice, GivesTheFivePricedPeriodsAndNothingForTheOthers) {
    // The three year, one-time and reset prices are not named here and stay unset.
    const Plan plan({.monthPrice = 1000,
                     .quarterPrice = 2800,
                     .halfYearPrice = std::nullopt,
                     .yearPrice = 9900,
                     .twoYearPrice = 18000});
    // This array is indexed by period.index(). For example, quarterly is index 1 and gives 2800,
    // and halfYearly at index 2 is nullopt because it was set to nullopt explicitly. Indices 5 to
    // 7 are nullopt because the plan has no field for them.
    const std::optional<qint64> expected[] = {1000,  2800,         std::nullopt, 9900,
                                              18000, std::nullopt, std::nullopt, std::nullopt};
    for (const SubscriptionPeriod period : SubscriptionPeriod::all()) {
        // Streaming the name makes a failure show which period it came from.
        EXPECT_EQ(plan.priceFor(period), expected[period.index()]) << period.name().toStdString();
    }
}

// --- Orders ------------------------------------------------------------------------------------

TEST(OrderStatusFromValue, KnowsFourValuesAndFallsBackToPending) {
    // Values outside 0 to 3 fall back to pending. 4294967297 is 2^32 + 1: cut down to 32 bits it
    // would read as 1 (paid), so expecting pending shows that the whole 64-bit value is checked.
    const struct {
        qint64 value;
        OrderStatus expected;
        const char* label;
    } rows[] = {
        {0, OrderStatus::pending, "待支付"},          {1, OrderStatus::paid, "已支付"},
        {2, OrderStatus::cancelled, "已取消"},        {3, OrderStatus::completed, "已完成"},
        {9, OrderStatus::pending, "待支付"},          {-1, OrderStatus::pending, "待支付"},
        {4294967297, OrderStatus::pending, "待支付"},
    };
    for (const auto& row : rows) {
        const OrderStatus status = OrderStatus::fromValue(row.value);
        EXPECT_EQ(status, row.expected) << row.value;
        EXPECT_EQ(status.label(), QString::fromUtf8(row.label)) << row.value;
    }
}

// The comparison is on the exact dump() text, so the key order is checked as well as the keys.
// coupon_code appears only when a coupon is passed.
TEST(CreateOrderParamsJson, WritesThePeriodKeyAndTheCouponOnlyWhenGiven) {
    EXPECT_EQ(CreateOrderParams(12, SubscriptionPeriod::quarterly).toJson().dump(),
              R"({"plan_id":12,"period":"quarter_price"})");
    EXPECT_EQ(CreateOrderParams(3, SubscriptionPeriod::twoYearly, QStringLiteral("SAVE10"))
                  .toJson()
                  .dump(),
              R"({"plan_id":3,"period":"two_year_price","coupon_code":"SAVE10"})");
}

// --- Backpack ----------------------------------------------------------------------------------

TEST(BackpackItemFromJson, ReadsFieldsWithTheirDefaults) {
    // An empty object equals a default-built item, and its shop name still comes back as the
    // fallback label.
    EXPECT_EQ(BackpackItem::fromJson(json("{}")), BackpackItem({}));
    EXPECT_EQ(BackpackItem::fromJson(json("{}")).shopName(), QStringLiteral("未知套餐"));

    // status, price, plan_class and activated_at are parsed but are not among the expected fields,
    // and equality still holds. transfer_enable is given as a real, 107374182400.0, and is
    // accepted because it has no fractional part.
    const BackpackItem full = BackpackItem::fromJson(json(R"({
        "id": 5, "shop_name": "标准版", "plan_days": 30, "plan_traffic": 107374182400,
        "datetime": "2024-03-01 10:00:00", "class_expire": "2024-04-01 10:00:00",
        "remaining_days": 12, "transfer_enable": 107374182400.0, "used_traffic": 1024,
        "status": "active", "price": 19.9, "plan_class": 2, "activated_at": "2024-03-01"})"));
    EXPECT_EQ(full, BackpackItem({.id = 5,
                                  .shopName = QStringLiteral("标准版"),
                                  .planDays = 30,
                                  .planTraffic = 107374182400,
                                  .datetime = QStringLiteral("2024-03-01 10:00:00"),
                                  .classExpire = QStringLiteral("2024-04-01 10:00:00"),
                                  .remainingDays = 12,
                                  .transferEnable = 107374182400,
                                  .usedTraffic = 1024}));

    // Present but empty stays empty; only an absent or null name is unknown.
    EXPECT_EQ(BackpackItem::fromJson(json(R"({"shop_name": ""})")).shopName(), QString());
    // A null name is treated like a missing one, unlike the empty string above.
    EXPECT_EQ(BackpackItem::fromJson(json(R"({"shop_name": null})")).shopName(),
              QStringLiteral("未知套餐"));
}

// Each row mistypes one key. status, price, plan_class and activated_at are type-checked even
// though the equality test above holds without them. A real with a fraction (1.5, 2.5) is rejected
// where an integer is wanted, text is not accepted as a number, and a top-level null is not an
// object.
TEST(BackpackItemFromJson, FailsOnMistypedKeysIncludingTheUnkeptOnes) {
    const struct {
        const char* json;
        const char* message;
    } rows[] = {
        {R"({"id": "5"})", "BackpackItem.id 应为整数"},
        {R"({"shop_name": 1})", "BackpackItem.shop_name 应为字符串"},
        {R"({"plan_traffic": 1.5})", "BackpackItem.plan_traffic 应为整数"},
        {R"({"class_expire": 0})", "BackpackItem.class_expire 应为字符串"},
        {R"({"used_traffic": "1"})", "BackpackItem.used_traffic 应为整数"},
        {R"({"status": 1})", "BackpackItem.status 应为字符串"},
        {R"({"price": "19.9"})", "BackpackItem.price 应为数字"},
        {R"({"plan_class": 2.5})", "BackpackItem.plan_class 应为整数"},
        {R"({"activated_at": false})", "BackpackItem.activated_at 应为字符串"},
        {"null", "BackpackItem 应为对象"},
    };
    for (const auto& row : rows) {
        // formatErrorOf returns an empty string when nothing is thrown, so a missing error also
        // fails this comparison.
        EXPECT_EQ(formatErrorOf([&] { BackpackItem::fromJson(json(row.json)); }),
                  formatMessage(row.message))
            << row.json;
    }
}

}  // namespace
}  // namespace veyra
