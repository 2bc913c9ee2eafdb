
/*
 * Table-driven tests for the home page's pure helpers: rate, byte, elapsed-time and date
 * formatting, expiry and traffic texts, plan-name and renewal choice, status lines per tunnel
 * state, and how check-in answers are classified. Each case pins an exact string or value at a
 * unit edge, a clamp or a fallback, so a change in rounding or thresholds shows up here before it
 * reaches the screen.
 */
#include <gtest/gtest.h>

#include "pages/home/check_in_row.h"
#include "pages/home/home_format.h"

namespace veyra {
namespace {

constexpr qint64 kKiB = 1024;
// Binary units, matching the 1024-based thresholds the formatters switch at.
constexpr qint64 kMiB = 1024 * 1024;
constexpr qint64 kGiB = 1024 * 1024 * 1024;

TEST(HomeFormat, RatesChangeUnitAtTheKibibyteAndMebibyteEdges) {
    // The unit switches on the raw value, not the rounded one: 1048575 is 1023.999 KiB, still
    // under 1 MiB, so it prints "1024.0 KB/s"; MB gets two decimals, so 5 MiB + 256 KiB reads
    // 5.25.
    const QList<QPair<qint64, QString>> cases = {
        {0, QStringLiteral("0 B/s")},
        {1023, QStringLiteral("1023 B/s")},
        {1024, QStringLiteral("1.0 KB/s")},
        {1536, QStringLiteral("1.5 KB/s")},
        {1048575, QStringLiteral("1024.0 KB/s")},
        {1048576, QStringLiteral("1.00 MB/s")},
        {5 * kMiB + kMiB / 4, QStringLiteral("5.25 MB/s")},
    };
    for (const auto& [rate, text] : cases) {
        EXPECT_EQ(formatRate(rate), text) << rate;
    }
}

TEST(HomeFormat, BytesHaveNoSpaceBeforeTheUnitAndNothingNegative) {
    // Negative counts clamp to 0B; KB and MB use one decimal and GB two, so kGiB - 1 prints
    // 1024.0MB while 100 GiB + 256 MiB reads 100.25GB.
    const QList<QPair<qint64, QString>> cases = {
        {-5, QStringLiteral("0B")},
        {0, QStringLiteral("0B")},
        {1, QStringLiteral("1B")},
        {1023, QStringLiteral("1023B")},
        {1024, QStringLiteral("1.0KB")},
        {kMiB - 1, QStringLiteral("1024.0KB")},
        {kMiB, QStringLiteral("1.0MB")},
        {20 * kMiB, QStringLiteral("20.0MB")},
        {kGiB - 1, QStringLiteral("1024.0MB")},
        {kGiB, QStringLiteral("1.00GB")},
        {100 * kGiB + kGiB / 4, QStringLiteral("100.25GB")},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(formatBytes(bytes), text) << bytes;
    }
}

TEST(HomeFormat, ElapsedTimeIsZeroPaddedWithUncappedHours) {
    // Hours are not wrapped at 24 or capped at two digits, and a negative duration clamps to zero.
    EXPECT_EQ(formatElapsed(5), QStringLiteral("00:00:05"));
    EXPECT_EQ(formatElapsed(27 * 3600 + 3 * 60 + 9), QStringLiteral("27:03:09"));
    EXPECT_EQ(formatElapsed(59 * 60 + 59), QStringLiteral("00:59:59"));
    EXPECT_EQ(formatElapsed(150 * 3600), QStringLiteral("150:00:00"));
    EXPECT_EQ(formatElapsed(-30), QStringLiteral("00:00:00"));
}

TEST(HomeFormat, DatesArePaddedLocalDates) {
    // Local time in, local date out; both cases check zero padding and that the time of day is
    // dropped.
    const QDateTime moment(QDate(2025, 3, 7), QTime(9, 30), Qt::LocalTime);
    EXPECT_EQ(formatDate(moment), QStringLiteral("2025-03-07"));
    EXPECT_EQ(formatDate(QDateTime(QDate(2031, 12, 25), QTime(23, 59), Qt::LocalTime)),
              QStringLiteral("2031-12-25"));
}

TEST(HomeFormat, ExpiryReadsPermanentPastOrComing) {
    // No expiry reads as permanent and never expired; one second before now is already expired yet
    // dated the same day, while a later time reads as a coming date.
    const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), Qt::LocalTime);
    EXPECT_EQ(expiryText(std::nullopt, now).text, QStringLiteral("永久有效"));
    EXPECT_FALSE(expiryText(std::nullopt, now).expired);

    const qint64 justBefore = now.toSecsSinceEpoch() - 1;
    const ExpiryText past = expiryText(justBefore, now);
    EXPECT_TRUE(past.expired);
    EXPECT_EQ(past.text, QStringLiteral("已于 2026-06-01 到期"));

    const qint64 later =
        QDateTime(QDate(2026, 7, 9), QTime(8, 0), Qt::LocalTime).toSecsSinceEpoch();
    const ExpiryText coming = expiryText(later, now);
    EXPECT_FALSE(coming.expired);
    EXPECT_EQ(coming.text, QStringLiteral("到期：2026-07-09"));
}

TEST(HomeFormat, TrafficAboveTheQuotaIsAFullBarWithNothingLeft) {
    const qint64 quota = 10 * kGiB;
    // Usage over the quota clamps the fraction to 1.0 and the remaining amount to zero, while the
    // header still shows the real usage against the quota.
    EXPECT_DOUBLE_EQ(trafficFraction(12 * kGiB, quota), 1.0);
    EXPECT_EQ(trafficFooter(12 * kGiB, quota), QStringLiteral("剩余 0B  ·  已用 100.0%"));
    EXPECT_EQ(trafficHeader(12 * kGiB, quota), QStringLiteral("12.00GB / 10.00GB"));

    // A zero quota and negative usage both give 0.0 rather than dividing or going below zero.
    EXPECT_DOUBLE_EQ(trafficFraction(kGiB, 0), 0.0);
    EXPECT_DOUBLE_EQ(trafficFraction(-1, quota), 0.0);
    // A quarter of 1 GiB used leaves 1024 - 256 = 768 MiB and reads 25.0%.
    EXPECT_EQ(trafficFooter(kGiB / 4, kGiB), QStringLiteral("剩余 768.0MB  ·  已用 25.0%"));
    EXPECT_EQ(trafficFooter(0, kGiB), QStringLiteral("剩余 1.00GB  ·  已用 0.0%"));
}

// Builds a user with only the two fields planNameFor reads.
UserInfo userWith(std::optional<qint64> planId, std::optional<QString> className) {
    UserInfo::Fields fields;
    fields.planId = planId;
    fields.className = std::move(className);
    return UserInfo(fields);
}

// Builds a plan whose prices default to none, which is what makes a plan unpriced for
// chooseRenewal.
Plan planWith(qint64 id, const QString& name, std::optional<qint64> month = std::nullopt,
              std::optional<qint64> year = std::nullopt) {
    Plan::Fields fields;
    fields.id = id;
    fields.name = name;
    fields.monthPrice = month;
    fields.yearPrice = year;
    return Plan(fields);
}

TEST(HomeFormat, PlanNameFallsBackToTheShopListByPlanId) {
    const QList<Plan> shop = {planWith(3, QStringLiteral("标准版")),
                              planWith(7, QStringLiteral("高级版"))};
    // The user's own class name wins; only without one is the plan id looked up in the shop, and
    // an unknown id, a missing id or no user at all gives no name.
    EXPECT_EQ(planNameFor(userWith(7, QStringLiteral("自有名")), shop), QStringLiteral("自有名"));
    EXPECT_EQ(planNameFor(userWith(7, std::nullopt), shop), QStringLiteral("高级版"));
    EXPECT_EQ(planNameFor(userWith(9, std::nullopt), shop), std::nullopt);
    EXPECT_EQ(planNameFor(userWith(std::nullopt, std::nullopt), shop), std::nullopt);
    EXPECT_EQ(planNameFor(std::nullopt, shop), std::nullopt);
}

TEST(HomeFormat, RenewalTakesTheFirstPricedPeriodOrSaysWhyNot) {
    const QList<Plan> shop = {planWith(1, QStringLiteral("月付"), 1500, 15000),
                              planWith(2, QStringLiteral("年付"), std::nullopt, 9900),
                              planWith(3, QStringLiteral("下架"))};
    // No plan id gives nothing, an id absent from the shop, or an empty shop, gives notInShop, and
    // a plan with no prices gives noPeriod.
    EXPECT_EQ(chooseRenewal(std::nullopt, shop).kind, RenewChoice::Kind::nothing);
    EXPECT_EQ(chooseRenewal(42, shop).kind, RenewChoice::Kind::notInShop);
    EXPECT_EQ(chooseRenewal(42, {}).kind, RenewChoice::Kind::notInShop);
    EXPECT_EQ(chooseRenewal(3, shop).kind, RenewChoice::Kind::noPeriod);

    // Plan 1 has both prices and gets the monthly period, so monthly is tried before yearly; plan
    // 2 has only a yearly price and falls through to it.
    const RenewChoice monthly = chooseRenewal(1, shop);
    ASSERT_EQ(monthly.kind, RenewChoice::Kind::checkout);
    EXPECT_EQ(monthly.plan->id(), 1);
    EXPECT_EQ(*monthly.period, SubscriptionPeriod::monthly);
    const RenewChoice yearly = chooseRenewal(2, shop);
    ASSERT_EQ(yearly.kind, RenewChoice::Kind::checkout);
    EXPECT_EQ(*yearly.period, SubscriptionPeriod::yearly);
}

TEST(HomeFormat, StatusLinesPerState) {
    struct Case {
        TunnelStatus status;
        std::optional<QString> progress;
        QString word;
        StatusTone tone;
        QString detail;
    };
    const QString step = QStringLiteral("正在启动 sing-box");
    // A progress message replaces the default detail only while connecting or switching;
    // disconnected and error ignore it, disconnecting shows no detail, and connected shows the
    // elapsed time, here 27 h 3 min 9 s.
    const QList<Case> cases = {
        {TunnelStatus::disconnected, step, QStringLiteral("未连接"), StatusTone::muted,
         QStringLiteral("等待连接到安全网络")},
        {TunnelStatus::connecting, std::nullopt, QStringLiteral("连接中…"), StatusTone::orange,
         QStringLiteral("正在建立安全连接")},
        {TunnelStatus::connecting, step, QStringLiteral("连接中…"), StatusTone::orange, step},
        {TunnelStatus::connected, step, QStringLiteral("已连接"), StatusTone::green,
         QStringLiteral("已连接 27:03:09")},
        {TunnelStatus::switching, std::nullopt, QStringLiteral("切换中…"), StatusTone::green,
         QStringLiteral("正在切换节点")},
        {TunnelStatus::switching, step, QStringLiteral("切换中…"), StatusTone::green, step},
        {TunnelStatus::disconnecting, step, QStringLiteral("断开中…"), StatusTone::muted, {}},
        {TunnelStatus::error, step, QStringLiteral("连接失败"), StatusTone::error,
         QStringLiteral("请检查节点配置或网络")},
    };
    for (const Case& c : cases) {
        const StatusText text = statusText(c.status, c.progress, 27 * 3600 + 3 * 60 + 9);
        EXPECT_EQ(text.word, c.word) << tunnelStatusName(c.status).toStdString();
        EXPECT_EQ(text.tone, c.tone) << tunnelStatusName(c.status).toStdString();
        EXPECT_EQ(text.detail, c.detail) << tunnelStatusName(c.status).toStdString();
    }
}

TEST(CheckInAnswer, EarlierCheckInCountsAsCheckedInAndOtherFailuresAreErrors) {
    // An empty success message falls back to the default text; a non-empty one is passed through.
    EXPECT_EQ(checkInSucceeded({}).message, QStringLiteral("签到成功"));
    EXPECT_TRUE(checkInSucceeded(QStringLiteral("获得 100MB")).checkedIn);
    EXPECT_EQ(checkInSucceeded(QStringLiteral("获得 100MB")).message, QStringLiteral("获得 100MB"));

    // A failure saying the user already checked in today counts as checked in, not as an error,
    // and loses its "Exception: " prefix.
    const CheckInResult again =
        checkInFailed(QStringLiteral("Exception: 您今天已经签到过了，明天再来吧"));
    EXPECT_TRUE(again.checkedIn);
    EXPECT_FALSE(again.isError);
    EXPECT_EQ(again.message, QStringLiteral("您今天已经签到过了，明天再来吧"));

    const CheckInResult down = checkInFailed(QStringLiteral("无法连接到服务器"));
    EXPECT_FALSE(down.checkedIn);
    EXPECT_TRUE(down.isError);
    // Only the first "Exception: " goes.
    EXPECT_EQ(checkInFailed(QStringLiteral("错误 Exception: Exception: x")).message,
              QStringLiteral("错误 Exception: x"));
}

}  // namespace
}  // namespace veyra
