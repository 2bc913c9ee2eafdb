/*
 * Tests how UserInfo and SubscribeInfo are read from and written to JSON. fromJson results are
 * compared with records built from designated-initializer fields. Failures are compared by their
 * message through the formatErrorOf and formatMessage helpers. toJson output is checked for exact
 * key order and then parsed back to compare equal. The PrintTo overloads let gtest print records
 * and cases readably when an expectation fails.
 */
#include "panel/models/subscribe_info.h"
#include "panel/models/user_info.h"
#include "record_test_support.h"

#include <gmock/gmock.h>

namespace veyra {

// gtest finds this through argument-dependent lookup in veyra. className is printed separately
// because toJson leaves it out.
void PrintTo(const UserInfo& user, std::ostream* out) {
    *out << user.toJson().dump()
         << " className=" << user.className().value_or(QStringLiteral("<none>")).toStdString();
}

// Prints the record through its own toJson.
void PrintTo(const SubscribeInfo& info, std::ostream* out) {
    *out << info.toJson().dump();
}

namespace {

using test::formatErrorOf;
using test::formatMessage;
using test::json;

// The three keys UserInfo requires; every other key may be absent.
const char* const requiredOnly =
    R"({"email": "a@b.cn", "transfer_enable": 1073741824, "uuid": "u-1"})";

// --- UserInfo ----------------------------------------------------------------------------------

struct UserCase {
    // Labels the case in gtest output.
    const char* name;
    const char* json;
    // The record fromJson must produce, with unset fields at their defaults.
    UserInfo::Fields expected;
};

// Prints only the case name, so failure output stays short.
void PrintTo(const UserCase& c, std::ostream* out) {
    *out << c.name;
}

class UserInfoFromJsonTest : public ::testing::TestWithParam<UserCase> {};

TEST_P(UserInfoFromJsonTest, ReadsFieldsAndDefaults) {
    // Equality covers every field, so a wrongly read optional key fails here too.
    EXPECT_EQ(UserInfo::fromJson(json(GetParam().json)), UserInfo(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserInfoFromJsonTest,
    ::testing::Values(
        UserCase{"required keys only",
                 requiredOnly,
                 {.email = QStringLiteral("a@b.cn"),
                  .transferEnable = 1073741824,
                  .uuid = QStringLiteral("u-1")}},
        UserCase{"every key",
                 R"({"id": 7, "email": "a@b.cn", "transfer_enable": 5, "expired_at": 1700000000,
                     "balance": 1250, "commission_balance": 30, "plan_id": 3,
                     "device_limit": 4, "banned": 1, "uuid": "u-1", "telegram_id": 99,
                     "remind_expire": 1, "remind_traffic": 1})",
                 {.id = 7,
                  .email = QStringLiteral("a@b.cn"),
                  .transferEnable = 5,
                  .expiredAt = 1700000000,
                  .balance = 1250,
                  .commissionBalance = 30,
                  .planId = 3,
                  .deviceLimit = 4,
                  .banned = true,
                  .uuid = QStringLiteral("u-1"),
                  .telegramId = 99,
                  .remindExpire = true,
                  .remindTraffic = true}},
        UserCase{"flags are true only for 1",
                 R"({"email": "", "transfer_enable": 0, "uuid": "", "banned": 2,
                     "remind_expire": 0, "remind_traffic": -1})",
                 {}},
        UserCase{"null is absent and integral reals are integers",
                 R"({"id": null, "email": "e", "transfer_enable": 2048.0, "uuid": "u",
                     "balance": null, "expired_at": 1.7e9, "plan_id": null})",
                 {.email = QStringLiteral("e"),
                  .transferEnable = 2048,
                  .expiredAt = 1700000000,
                  .uuid = QStringLiteral("u")}}));

// Each message names the record and the key. A missing or null required key is "缺失", a wrong type
// is "应为字符串" or "应为整数". A real 1.5, an id beyond the signed 64-bit range and a JSON boolean for a
// flag all count as non-integers.
TEST(UserInfoFromJson, FailsWithTheRecordAndKeyOnMissingOrMistypedValues) {
    const struct {
        const char* json;
        const char* message;
    } rows[] = {
        {R"({"email": "e", "transfer_enable": 1})", "UserInfo.uuid 缺失"},
        {R"({"email": "e", "transfer_enable": 1, "uuid": null})", "UserInfo.uuid 缺失"},
        {R"({"transfer_enable": 1, "uuid": "u"})", "UserInfo.email 缺失"},
        {R"({"email": "e", "uuid": "u"})", "UserInfo.transfer_enable 缺失"},
        {R"({"email": 5, "transfer_enable": 1, "uuid": "u"})", "UserInfo.email 应为字符串"},
        {R"({"email": "e", "transfer_enable": "1", "uuid": "u"})",
         "UserInfo.transfer_enable 应为整数"},
        {R"({"email": "e", "transfer_enable": 1, "uuid": "u", "balance": 1.5})",
         "UserInfo.balance 应为整数"},
        {R"({"email": "e", "transfer_enable": 1, "uuid": "u", "id": 18446744073709551615})",
         "UserInfo.id 应为整数"},
        {R"({"email": "e", "transfer_enable": 1, "uuid": "u", "banned": true})",
         "UserInfo.banned 应为整数"},
        {R"(["email"])", "UserInfo 应为对象"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(formatErrorOf([&] { UserInfo::fromJson(json(row.json)); }),
                  formatMessage(row.message))
            << row.json;
    }
}

// toJson writes every key in a fixed order, flags as 0 or 1, and an unknown telegram_id as null,
// and the parsed dump reads back equal.
TEST(UserInfoJson, WritesKeysInOrderWithFlagsAsNumbersAndReadsBackEqual) {
    const UserInfo user({.id = 7,
                         .email = QStringLiteral("a@b.cn"),
                         .transferEnable = 5,
                         .expiredAt = 1700000000,
                         .balance = 1250,
                         .commissionBalance = 30,
                         .planId = 3,
                         .deviceLimit = 4,
                         .banned = true,
                         .uuid = QStringLiteral("u-1"),
                         .remindExpire = false,
                         .remindTraffic = true});
    EXPECT_EQ(user.toJson().dump(),
              R"({"id":7,"email":"a@b.cn","transfer_enable":5,"expired_at":1700000000,)"
              R"("balance":1250,"commission_balance":30,"plan_id":3,"device_limit":4,)"
              R"("banned":1,"uuid":"u-1","telegram_id":null,"remind_expire":0,)"
              R"("remind_traffic":1})");
    EXPECT_EQ(UserInfo::fromJson(Json::parse(user.toJson().dump())), user);
}

// An unknown id is left out entirely rather than written as null, and className is never written.
// So the record read back equals the original with className cleared, and email becomes the first
// key.
TEST(UserInfoJson, LeavesOutAnUnknownIdAndTheLevelName) {
    const UserInfo user({.email = QStringLiteral("x@y.z"),
                         .className = QStringLiteral("VIP"),
                         .uuid = QStringLiteral("u")});
    const Json written = user.toJson();
    EXPECT_FALSE(written.contains("id"));
    EXPECT_EQ(written.dump().find("VIP"), std::string::npos);
    EXPECT_EQ(written.begin().key(), "email");
    EXPECT_EQ(UserInfo::fromJson(written), user.copyWith(std::nullopt));
}

// copyWith returns a new record with only className replaced and leaves the original unchanged;
// copying the old name back restores equality.
TEST(UserInfoCopyWith, ReplacesOnlyTheLevelName) {
    const UserInfo user({.id = 1,
                         .email = QStringLiteral("e"),
                         .balance = 9,
                         .className = QStringLiteral("old"),
                         .uuid = QStringLiteral("u")});
    const UserInfo renamed = user.copyWith(QStringLiteral("new"));
    EXPECT_EQ(renamed.className(), QStringLiteral("new"));
    EXPECT_EQ(user.className(), QStringLiteral("old"));
    EXPECT_EQ(renamed.copyWith(QStringLiteral("old")), user);
    EXPECT_EQ(user.copyWith(std::nullopt).className(), std::nullopt);
}

// --- SubscribeInfo -----------------------------------------------------------------------------

TEST(SubscribeInfoFromJson, DefaultsEveryAbsentKey) {
    // An empty object and explicit nulls both give the all-default record.
    EXPECT_EQ(SubscribeInfo::fromJson(json("{}")), SubscribeInfo({}));
    EXPECT_EQ(SubscribeInfo::fromJson(json(R"({"u": null, "subscribe_url": null})")),
              SubscribeInfo({}));
}

// A string "12", a real 0.5, a number for the URL, an array for reset_day and a non-object each
// name the offending key, or just the record.
TEST(SubscribeInfoFromJson, FailsOnAMistypedKey) {
    const struct {
        const char* json;
        const char* message;
    } rows[] = {
        {R"({"u": "12"})", "SubscribeInfo.u 应为整数"},
        {R"({"alive_ip": 0.5})", "SubscribeInfo.alive_ip 应为整数"},
        {R"({"subscribe_url": 1})", "SubscribeInfo.subscribe_url 应为字符串"},
        {R"({"reset_day": []})", "SubscribeInfo.reset_day 应为整数"},
        {R"("plan")", "SubscribeInfo 应为对象"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(formatErrorOf([&] { SubscribeInfo::fromJson(json(row.json)); }),
                  formatMessage(row.message))
            << row.json;
    }
}

// Unlike UserInfo, SubscribeInfo writes all nine keys even when empty. Unknown plan_id, expired_at
// and reset_day are written as null, counters as 0 and the URL as "". Both records round-trip.
TEST(SubscribeInfoJson, RoundTripsWithKeysInOrderAndUnknownsAsNull) {
    const SubscribeInfo empty({});
    EXPECT_EQ(empty.toJson().dump(),
              R"({"plan_id":null,"expired_at":null,"u":0,"d":0,"transfer_enable":0,)"
              R"("device_limit":0,"alive_ip":0,"subscribe_url":"","reset_day":null})");

    const SubscribeInfo full({.planId = 2,
                              .expiredAt = 1800000000,
                              .u = 1024,
                              .d = 4096,
                              .transferEnable = 107374182400,
                              .deviceLimit = 3,
                              .aliveIp = 1,
                              .subscribeUrl = QStringLiteral("https://s.example/x"),
                              .resetDay = 15});
    EXPECT_EQ(full.toJson().dump(),
              R"({"plan_id":2,"expired_at":1800000000,"u":1024,"d":4096,)"
              R"("transfer_enable":107374182400,"device_limit":3,"alive_ip":1,)"
              R"("subscribe_url":"https://s.example/x","reset_day":15})");
    for (const SubscribeInfo& info : {empty, full}) {
        EXPECT_EQ(SubscribeInfo::fromJson(Json::parse(info.toJson().dump())), info);
    }
}

}  // namespace
}  // namespace veyra
