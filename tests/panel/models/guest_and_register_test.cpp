/*
 * Tests CommunityLink::fromJson and RegisterParams::toJson. A link reads four text fields: a
 * missing or null icon becomes "link", while the other fields default to empty. A value that is
 * not text is reported with its key. The register body always holds the email and password, and
 * adds the invite and email codes only when they are given.
 */
#include "panel/models/guest_config.h"
#include "panel/models/register_params.h"
#include "record_test_support.h"

#include <gmock/gmock.h>

namespace veyra {
namespace {

using test::formatErrorOf;
using test::formatMessage;
using test::json;

TEST(CommunityLinkFromJson, ReadsTextsWithTheirDefaults) {
    // Null behaves like a missing key, so the second row matches the first. The last row shows
    // that an explicitly empty icon stays empty rather than becoming "link".
    const struct {
        const char* json;
        CommunityLink::Fields expected;
    } rows[] = {
        {"{}", {.icon = QStringLiteral("link")}},
        {R"({"title": null, "icon": null})", {.icon = QStringLiteral("link")}},
        {R"({"title": "电报群", "subtitle": "官方", "url": "https://t.me/x", "icon": "telegram"})",
         {.title = QStringLiteral("电报群"),
          .subtitle = QStringLiteral("官方"),
          .url = QStringLiteral("https://t.me/x"),
          .icon = QStringLiteral("telegram")}},
        {R"({"icon": ""})", {.icon = QString()}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(CommunityLink::fromJson(json(row.json)), CommunityLink(row.expected)) << row.json;
    }
}

// A number where text is expected is reported under its key. A top-level string is not an object
// at all.
TEST(CommunityLinkFromJson, FailsOnAValueThatIsNotText) {
    EXPECT_EQ(formatErrorOf([] { CommunityLink::fromJson(json(R"({"url": 1})")); }),
              formatMessage("CommunityLink.url 应为字符串"));
    EXPECT_EQ(formatErrorOf([] { CommunityLink::fromJson(json(R"("x")")); }),
              formatMessage("CommunityLink 应为对象"));
}

// The third row shows that an empty emailCode is still written. Only an absent code is left out,
// not an empty one.
TEST(RegisterParamsJson, WritesOptionalCodesOnlyWhenGiven) {
    const struct {
        RegisterParams::Fields fields;
        const char* expected;
    } rows[] = {
        {{.email = QStringLiteral("a@b.cn"), .password = QStringLiteral("pw")},
         R"({"email":"a@b.cn","password":"pw"})"},
        {{.email = QStringLiteral("a@b.cn"),
          .password = QStringLiteral("pw"),
          .inviteCode = QStringLiteral("INV"),
          .emailCode = QStringLiteral("123456")},
         R"({"email":"a@b.cn","password":"pw","invite_code":"INV","email_code":"123456"})"},
        {{.email = QStringLiteral("a@b.cn"),
          .password = QStringLiteral("pw"),
          .emailCode = QStringLiteral("")},
         R"({"email":"a@b.cn","password":"pw","email_code":""})"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(RegisterParams(row.fields).toJson().dump(), row.expected);
    }
}

}  // namespace
}  // namespace veyra
