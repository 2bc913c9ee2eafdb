#include "providers/node_display.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

struct RegionCase {
    const char* name;
    const char* barFlag;
    const char* sheetFlag;
    const char* code;
};

class RegionTables : public ::testing::TestWithParam<RegionCase> {};

TEST_P(RegionTables, FlagsAndCodeFollowTheFirstMatchingRow) {
    const RegionCase& c = GetParam();
    const QString name = QString::fromUtf8(c.name);
    EXPECT_EQ(barFlagFor(name), QString::fromUtf8(c.barFlag)) << c.name;
    EXPECT_EQ(sheetFlagFor(name), QString::fromUtf8(c.sheetFlag)) << c.name;
    EXPECT_EQ(regionCodeFor(name), QString::fromUtf8(c.code)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Names, RegionTables,
    ::testing::Values(
        RegionCase{"香港 01", "🇭🇰", "🇭🇰", "HK"},
        // Rows are tried in order: Hong Kong comes before the United States.
        RegionCase{"US-HK relay", "🇭🇰", "🇭🇰", "HK"}, RegionCase{"洛杉矶 IPLC", "🇺🇸", "🇺🇸", "US"},
        RegionCase{"波特兰 2", "🇺🇸", "🇺🇸", "US"},
        // Cities only the sheet knows: no code of their own, the globe in the bar.
        RegionCase{"西雅图 A", "🌐", "🇺🇸", "西雅"}, RegionCase{"圣何塞", "🌐", "🇺🇸", "圣何"},
        RegionCase{"英国 伦敦", "🇬🇧", "🇬🇧", "UK"}, RegionCase{"加拿大", "🇨🇦", "🇨🇦", "CA"},
        // Sheet-only regions: the flag in the sheet, the name's start as code.
        RegionCase{"ru-moscow", "🌐", "🌐", "RU"}, RegionCase{"俄罗斯 莫斯科", "🌐", "🇷🇺", "俄罗"},
        RegionCase{"土耳其", "🌐", "🇹🇷", "土耳"}, RegionCase{"巴西 BR", "🌐", "🇧🇷", "巴西"},
        // Case-sensitive substring tests: a capitalised English name holding "IN" is India.
        RegionCase{"SINGAPORE", "🌐", "🇮🇳", "SI"}, RegionCase{"sg lowercase", "🌐", "🌐", "SG"},
        RegionCase{"x", "🌐", "🌐", "X"}, RegionCase{"", "🌐", "🌐", ""},
        // The code is cut by user-perceived character, so a leading flag stays whole.
        RegionCase{"🇵🇱 Warsaw", "🌐", "🌐", "🇵🇱 "}));

TEST(LatencyDisplay, ConnectTimeIsShownAsMeasuredWithinOneToNineNineNineNine) {
    using std::chrono::milliseconds;
    EXPECT_EQ(displayedLatency(milliseconds(0)), 1);
    EXPECT_EQ(displayedLatency(milliseconds(1)), 1);
    EXPECT_EQ(displayedLatency(milliseconds(250)), 250);
    EXPECT_EQ(displayedLatency(milliseconds(9999)), 9999);
    EXPECT_EQ(displayedLatency(milliseconds(12000)), 9999);
}

TEST(LatencyDisplay, ColoursAndTexts) {
    const struct {
        std::optional<int> latency;
        quint32 colour;
        const char* text;
    } cases[] = {
        {1, kLatencyGood, "1ms"},
        {99, kLatencyGood, "99ms"},
        {100, kLatencyFair, "100ms"},
        {249, kLatencyFair, "249ms"},
        {250, kLatencyBad, "250ms"},
        {9999, kLatencyBad, "9999ms"},
        {std::nullopt, kLatencyBad, "超时"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(latencyColor(c.latency), c.colour) << c.text;
        EXPECT_EQ(latencyText(c.latency), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(latencyNote(), QStringLiteral("* 延迟为 TCP 连接耗时，仅供参考，不代表实际网速"));
}

TEST(UpdateBanner, SuccessCacheFallbackAndFailureTexts) {
    EXPECT_EQ(updateResultBanner(20, std::nullopt),
              (BannerMessage{QStringLiteral("更新成功，共 20 个节点"), true}));
    EXPECT_EQ(
        updateResultBanner(3, QStringLiteral("订阅下载失败")),
        (BannerMessage{QStringLiteral("使用缓存节点（共3个），更新失败：订阅下载失败"), false}));
    EXPECT_EQ(updateFailureBanner(QStringLiteral("网络错误")),
              (BannerMessage{QStringLiteral("更新失败：网络错误"), false}));
}

}  // namespace
}  // namespace veyra
