/*
 * Checks AppRoute's JSON form and copyWith, and the built-in presets and palette. toJson writes
 * every key in a fixed order, with null for absent optional values. fromJson reads that back,
 * fills defaults for absent or null keys, and otherwise throws a RouteFormatError that names the
 * bad key. copyWith keeps the fields it is not given, except the node, which it always replaces.
 * Each preset becomes an enabled proxy route through toRoute.
 */
#include "services/tunnel/app_route.h"
#include "providers/app_presets.h"

#include <gmock/gmock.h>

#include <QSet>

namespace veyra {
namespace {

using ::testing::HasSubstr;

// Every field is set unlike its default (action direct, enabled false, a node chosen), so a round
// trip or copy that fell back to a default would show up.
AppRoute sampleRoute() {
    AppRoute route;
    route.id = QStringLiteral("custom_1700000000000");
    route.name = QStringLiteral("工作");
    route.iconLetter = QStringLiteral("工");
    route.iconColor = 0xFF0EA5E9;
    route.domains = {QStringLiteral("corp.example"), QStringLiteral("wiki.example")};
    route.action = AppRoute::actionDirect();
    route.enabled = false;
    route.serverId = 42;
    route.serverName = QStringLiteral("HK 01");
    return route;
}

TEST(AppRouteJson, WritesKeysInOrderWithNullsForAbsentValues) {
    AppRoute route = sampleRoute();
    route.serverName.reset();
    // iconColor 0xFF0EA5E9 is written as the unsigned decimal 4279150057. serverName and
    // packageName, both empty, still appear as null instead of being dropped.
    EXPECT_EQ(route.toJson().dump(),
              "{\"id\":\"custom_1700000000000\",\"name\":\"工作\",\"iconLetter\":\"工\","
              "\"iconColor\":4279150057,\"domains\":[\"corp.example\",\"wiki.example\"],"
              "\"action\":\"direct\",\"enabled\":false,\"serverId\":42,\"serverName\":null,"
              "\"packageName\":null}");
}

TEST(AppRouteJson, RoundTripsEveryField) {
    AppRoute route = sampleRoute();
    route.packageName = QStringLiteral("com.example.app");
    EXPECT_EQ(AppRoute::fromJson(route.toJson()), route);
    // Through text as well, the way the store keeps it.
    EXPECT_EQ(AppRoute::fromJson(Json::parse(route.toJson().dump())), route);
}

TEST(AppRouteJson, FillsDefaultsForAbsentOrNullKeys) {
    // Only id and name are given, so the rest take defaults; here the name "spotify" yields the
    // letter "S". A null iconColor or enabled counts the same as the key being absent.
    const AppRoute route = AppRoute::fromJson(
        Json::parse(R"({"id":"spotify","name":"spotify","iconColor":null,"enabled":null})"));
    EXPECT_EQ(route.iconLetter, QStringLiteral("S"));
    EXPECT_EQ(route.iconColor, 0xFF6366F1u);
    EXPECT_TRUE(route.domains.isEmpty());
    EXPECT_EQ(route.action, QStringLiteral("proxy"));
    EXPECT_TRUE(route.enabled);
    EXPECT_FALSE(route.serverId);
    EXPECT_FALSE(route.serverName);
    EXPECT_FALSE(route.packageName);
}

TEST(AppRouteJson, AcceptsAColourWrittenAsASigned32BitValue) {
    // -16777216 is 0xFF000000 read as a signed 32-bit number. fromJson keeps the same 32 bits, so
    // both ways of writing a colour load alike.
    const AppRoute route =
        AppRoute::fromJson(Json::parse(R"({"id":"a","name":"A","iconColor":-16777216})"));
    EXPECT_EQ(route.iconColor, 0xFF000000u);
}

struct BadRouteCase {
    const char* json;
    const char* namedKey;
};

class AppRouteBadJson : public ::testing::TestWithParam<BadRouteCase> {};

TEST_P(AppRouteBadJson, IsARouteFormatErrorNamingTheKey) {
    // Parsing happens outside the try, so only errors raised by fromJson are checked for the key
    // name.
    const Json json = Json::parse(GetParam().json);
    try {
        AppRoute::fromJson(json);
        FAIL() << "read without error";
    } catch (const RouteFormatError& error) {
        EXPECT_THAT(error.message().toStdString(), HasSubstr(GetParam().namedKey));
    }
}

// The cases cover a non-object, a missing or non-string id, a missing name, and an empty name that
// leaves no letter for iconLetter. The rest are wrong types for the other keys, including a
// fractional colour and one wider than 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppRouteBadJson,
    ::testing::Values(
        BadRouteCase{R"([1,2])", "AppRoute"}, BadRouteCase{R"({"name":"A"})", "AppRoute.id"},
        BadRouteCase{R"({"id":7,"name":"A"})", "AppRoute.id"},
        BadRouteCase{R"({"id":"a"})", "AppRoute.name"},
        BadRouteCase{R"({"id":"a","name":""})", "AppRoute.iconLetter"},
        BadRouteCase{R"({"id":"a","name":"A","iconColor":"red"})", "AppRoute.iconColor"},
        BadRouteCase{R"({"id":"a","name":"A","iconColor":1.5})", "AppRoute.iconColor"},
        BadRouteCase{R"({"id":"a","name":"A","iconColor":99999999999})", "AppRoute.iconColor"},
        BadRouteCase{R"({"id":"a","name":"A","domains":"x.com"})", "AppRoute.domains"},
        BadRouteCase{R"({"id":"a","name":"A","domains":["x.com",3]})", "AppRoute.domains"},
        BadRouteCase{R"({"id":"a","name":"A","enabled":"yes"})", "AppRoute.enabled"},
        BadRouteCase{R"({"id":"a","name":"A","serverId":"12"})", "AppRoute.serverId"},
        BadRouteCase{R"({"id":"a","name":"A","packageName":5})", "AppRoute.packageName"}));

TEST(AppRouteCopyWith, KeepsWhatIsNotGivenButAlwaysReplacesTheNodeChoice) {
    const AppRoute route = sampleRoute();

    // Arguments run action, domains, enabled, then node id and name. Leaving out the node pair
    // clears the node rather than keeping it.
    const AppRoute toggled = route.copyWith(std::nullopt, std::nullopt, true);
    EXPECT_TRUE(toggled.enabled);
    EXPECT_EQ(toggled.action, route.action);
    EXPECT_EQ(toggled.domains, route.domains);
    EXPECT_FALSE(toggled.serverId) << "leaving the node out clears it";
    EXPECT_FALSE(toggled.serverName);
    EXPECT_EQ(toggled.id, route.id);
    EXPECT_EQ(toggled.name, route.name);
    EXPECT_EQ(toggled.iconLetter, route.iconLetter);
    EXPECT_EQ(toggled.iconColor, route.iconColor);

    const QStringList domains{QStringLiteral("only.example")};
    const AppRoute changed =
        route.copyWith(AppRoute::actionProxy(), domains, std::nullopt, 7, QStringLiteral("JP 02"));
    EXPECT_EQ(changed.action, QStringLiteral("proxy"));
    EXPECT_EQ(changed.domains, domains);
    // enabled was passed as nullopt, so it keeps the sample's false.
    EXPECT_FALSE(changed.enabled);
    EXPECT_EQ(changed.serverId, 7);
    EXPECT_EQ(changed.serverName, QStringLiteral("JP 02"));
}

TEST(AppPresets, AreTheTwelveServicesWithUsableDomains) {
    const QList<AppPreset>& presets = appPresets();
    ASSERT_EQ(presets.size(), 12);
    const QStringList expectedIds{
        QStringLiteral("netflix"),  QStringLiteral("disney"),  QStringLiteral("chatgpt"),
        QStringLiteral("youtube"),  QStringLiteral("tiktok"),  QStringLiteral("spotify"),
        QStringLiteral("telegram"), QStringLiteral("twitter"), QStringLiteral("google"),
        QStringLiteral("github"),   QStringLiteral("claude"),  QStringLiteral("instagram")};
    // Domain counts per preset, in the same order as expectedIds.
    const QList<int> expectedDomainCounts{4, 4, 4, 4, 3, 3, 3, 3, 4, 3, 2, 2};
    QStringList ids;
    for (qsizetype i = 0; i < presets.size(); ++i) {
        const AppPreset& preset = presets[i];
        ids.append(preset.id);
        SCOPED_TRACE(preset.id.toStdString());
        EXPECT_EQ(preset.domains.size(), expectedDomainCounts[i]);
        // Every preset except google carries a package name.
        EXPECT_EQ(preset.packageName.has_value(), preset.id != QStringLiteral("google"));
        // Shifting right by 24 bits leaves the top (alpha) byte, where 0xFF means fully opaque.
        EXPECT_EQ(preset.color >> 24, 0xFFu) << "opaque";
        for (const QString& domain : preset.domains) {
            // Each domain must be a bare host name: no leading dot, no slash, no space, and at
            // least one dot.
            EXPECT_FALSE(domain.startsWith(u'.') || domain.contains(u'/') ||
                         domain.contains(u' ') || !domain.contains(u'.'))
                << domain.toStdString();
        }
    }
    EXPECT_EQ(ids, expectedIds);
    // A set of the ids still counting 12 shows that no id repeats.
    EXPECT_EQ(QSet<QString>(ids.cbegin(), ids.cend()).size(), 12);
}

TEST(AppPresets, MakeAnEnabledProxyRouteWithoutANode) {
    const AppPreset& netflix = appPresets().front();
    const AppRoute route = netflix.toRoute();
    EXPECT_EQ(route.id, QStringLiteral("netflix"));
    EXPECT_EQ(route.name, QStringLiteral("Netflix"));
    EXPECT_EQ(route.iconLetter, QStringLiteral("N"));
    EXPECT_EQ(route.iconColor, 0xFFE50914u);
    EXPECT_EQ(route.domains, netflix.domains);
    EXPECT_EQ(route.action, QStringLiteral("proxy"));
    EXPECT_TRUE(route.enabled);
    EXPECT_FALSE(route.serverId);
    EXPECT_EQ(route.packageName, netflix.packageName);
}

TEST(AppPresets, PaletteIsTheEightColoursInOrder) {
    EXPECT_EQ(customAppPalette(), (QList<quint32>{0xFF6366F1, 0xFF0EA5E9, 0xFF10B981, 0xFFF59E0B,
                                                  0xFFEF4444, 0xFF8B5CF6, 0xFFEC4899, 0xFF14B8A6}));
}

}  // namespace
}  // namespace veyra
