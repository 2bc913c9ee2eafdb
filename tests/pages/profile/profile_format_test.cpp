/*
 * Unit tests for the profile page's pure formatting helpers: byte sizes and the used-traffic
 * statistic, balances in fen, the UID line, the plan name, the expiry row and day count, usage
 * figures, error text, web-address filtering, and the locale and theme labels. Each test feeds
 * fixed values, often built with user() and subscription(), and compares the returned strings,
 * StatText pairs or ProfileFigures fields. Every time-dependent case measures from kNow, so the
 * results do not depend on the clock.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "net/http_types.h"
#include "pages/profile/profile_format.h"

using namespace Qt::StringLiterals;

namespace veyra {
namespace {

// Binary units, each 1024 times the last; kDay is the number of seconds in a day, matching the
// epoch-second expiry values used below.
constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = kKiB * 1024;
constexpr qint64 kGiB = kMiB * 1024;
constexpr qint64 kTiB = kGiB * 1024;
constexpr qint64 kDay = 86400;

// A fixed local moment passed to profileFigures as "now", so the expiry cases give the same day
// counts on every run.
const QDateTime kNow(QDate(2026, 5, 20), QTime(12, 0), Qt::LocalTime);

UserInfo user(UserInfo::Fields fields) {
    return UserInfo(std::move(fields));
}

SubscribeInfo subscription(qint64 used, qint64 total, std::optional<qint64> expiredAt) {
    SubscribeInfo::Fields fields;
    // Splits used into upload and download so that u + d equals used exactly. For used = kGiB, u =
    // 357913941 and d = 715827883, so any total built from both halves is the original figure.
    fields.u = used / 3;
    fields.d = used - used / 3;
    fields.transferEnable = total;
    fields.expiredAt = expiredAt;
    return SubscribeInfo(fields);
}

TEST(ProfileFormat, BytesAndTheUsedStatisticChangeUnitAtTheirOwnEdges) {
    struct Case {
        qint64 bytes;
        QString text;
        StatText stat;
    };
    // Each row checks both formatters at one size. fmtBytes shows plain bytes below 1 KB and stops
    // at GB, so kTiB reads 1024.00 GB. usedStat never goes below KB (1023 B rounds to 1, 1536 B to
    // 2) and does move up to TB. Negative sizes read as zero. kMiB - 1 is 1023.999 KB, which
    // rounds to 1024.0 KB at one decimal rather than switching to MB.
    const QList<Case> cases = {
        {-1, u"0 B"_s, {u"0"_s, u"KB"_s}},
        {0, u"0 B"_s, {u"0"_s, u"KB"_s}},
        {1023, u"1023 B"_s, {u"1"_s, u"KB"_s}},
        {1536, u"1.5 KB"_s, {u"2"_s, u"KB"_s}},
        {kMiB - 1, u"1024.0 KB"_s, {u"1024"_s, u"KB"_s}},
        {kMiB, u"1.0 MB"_s, {u"1.0"_s, u"MB"_s}},
        {kGiB - 1, u"1024.0 MB"_s, {u"1024.0"_s, u"MB"_s}},
        {kGiB + kGiB / 2, u"1.50 GB"_s, {u"1.50"_s, u"GB"_s}},
        {kTiB, u"1024.00 GB"_s, {u"1.00"_s, u"TB"_s}},
    };
    for (const Case& c : cases) {
        // The streamed byte count names the failing row.
        EXPECT_EQ(fmtBytes(c.bytes), c.text) << c.bytes;
        EXPECT_EQ(usedStat(c.bytes), c.stat) << c.bytes;
    }
}

TEST(ProfileFormat, BalanceTurnsToTenThousandsOfYuanAtTenThousandYuan) {
    // Amounts are in fen, hundredths of a yuan: 999999 is 9999.99 元. From 1000000 (10000 元) the
    // unit becomes 万 with two decimals, so 1234567, which is 12345.67 元, reads 1.23 万. A negative
    // balance keeps its sign and stays in 元.
    const QList<QPair<qint64, StatText>> cases = {
        {0, {u"0.00"_s, u"元"_s}},         {5, {u"0.05"_s, u"元"_s}},
        {999999, {u"9999.99"_s, u"元"_s}}, {1000000, {u"1.00"_s, u"万"_s}},
        {1234567, {u"1.23"_s, u"万"_s}},   {-250, {u"-2.50"_s, u"元"_s}},
    };
    for (const auto& [fen, stat] : cases) {
        EXPECT_EQ(balanceStat(fen), stat) << fen;
    }
}

TEST(ProfileFormat, UidIsTheIdElseAShortOrWholeUuidUpperCased) {
    // An id, when set, wins over the uuid and is shown as # followed by the id.
    EXPECT_EQ(uidText(user({.id = 42, .uuid = u"1b4e28ba-2fa1"_s})), QStringLiteral("#42"));
    // Without an id, a uuid that is 16 or more characters long once its dashes are dropped gives
    // its first eight characters, upper-cased.
    EXPECT_EQ(uidText(user({.uuid = u"1b4e28ba-2fa1-11d2-883f-00c04fd430c8"_s})),
              QStringLiteral("1B4E28BA"));
    // Fewer than 16 characters without the dashes: the whole uuid, dashes kept.
    EXPECT_EQ(uidText(user({.uuid = u"ab-cd-ef"_s})), QStringLiteral("AB-CD-EF"));
    // Exactly 16 characters already counts as long enough for the short form.
    EXPECT_EQ(uidText(user({.uuid = u"0123456789abcdef"_s})), QStringLiteral("01234567"));
}

TEST(ProfileFormat, PlanNameTakesTheUsersOwnNameBeforeTheShopsThenTheFallbacks) {
    // Shop plans with ids 2 and 7, used to resolve planId when the user carries no class name.
    const QList<Plan> shop = {Plan({.id = 2, .name = u"商店二号"_s}),
                              Plan({.id = 7, .name = u"七"_s})};
    // The level (2) is not a shop id: the panel's own class name wins.
    EXPECT_EQ(profilePlanName(user({.planId = 2, .className = u"标准套餐"_s}), shop),
              QStringLiteral("标准套餐"));
    // planId 7 matches a shop plan, so that plan's name is used. An id of 9 matches none and falls
    // back to 套餐 # with the id. With neither a class name nor a plan id, the text is 无套餐.
    EXPECT_EQ(profilePlanName(user({.planId = 7}), shop), QStringLiteral("七"));
    EXPECT_EQ(profilePlanName(user({.planId = 9}), shop), QStringLiteral("套餐 #9"));
    EXPECT_EQ(profilePlanName(user({}), shop), QStringLiteral("无套餐"));
}

TEST(ProfileFormat, ExpiryRowAndDaysFollowTheMomentNotTruncatedDays) {
    const qint64 now = kNow.toSecsSinceEpoch();
    struct Case {
        std::optional<qint64> expiredAt;
        QString left;
        ProfileTone leftTone;
        QString right;
        ProfileTone rightTone;
        StatText days;
    };
    // Expected dates go through the same local toString as the row, so they match whatever
    // calendar day each offset lands on.
    const QString inTen = QStringLiteral("到期：") +
                          QDateTime::fromSecsSinceEpoch(now + 10 * kDay).toString(u"yyyy-MM-dd"_s);
    const QString threeAgo =
        QDateTime::fromSecsSinceEpoch(now - 3 * kDay).toString(u"yyyy-MM-dd"_s);
    const QString hourAgo = QDateTime::fromSecsSinceEpoch(now - 3600).toString(u"yyyy-MM-dd"_s);
    // Ten days left reads in the normal tone. Six days and one hour counts as 6 whole days in the
    // error tone, and one hour left reads as 0 days, not yet expired, also in error. One hour past
    // the expiry is already expired, with the date on the left, so no partial day is rounded away.
    // No expiry at all reads 永久有效, shows the remaining 1 GiB in the primary tone, and gives ∞ with
    // no unit.
    const QList<Case> cases = {
        {std::nullopt,
         u"永久有效"_s,
         ProfileTone::normal,
         u"剩余 1.00 GB"_s,
         ProfileTone::primary,
         {u"∞"_s, u""_s}},
        {now + 10 * kDay,
         inTen,
         ProfileTone::normal,
         u"剩余 10 天"_s,
         ProfileTone::normal,
         {u"10"_s, u"天"_s}},
        {now + 6 * kDay + 3600,
         u""_s,
         ProfileTone::normal,
         u"剩余 6 天"_s,
         ProfileTone::error,
         {u"6"_s, u"天"_s}},
        {now + 3600,
         u""_s,
         ProfileTone::normal,
         u"剩余 0 天"_s,
         ProfileTone::error,
         {u"0"_s, u"天"_s}},
        {now - 3600,
         u"已于 "_s + hourAgo + u" 到期"_s,
         ProfileTone::error,
         u"已过期"_s,
         ProfileTone::error,
         {u"0"_s, u"天"_s}},
        {now - 3 * kDay,
         u"已于 "_s + threeAgo + u" 到期"_s,
         ProfileTone::error,
         u"已过期"_s,
         ProfileTone::error,
         {u"0"_s, u"天"_s}},
    };
    for (const Case& c : cases) {
        // Every case shares a user with no fields and 1 GiB used of 2 GiB, so only the expiry
        // varies.
        const ProfileFigures figures =
            profileFigures(user({}), subscription(kGiB, 2 * kGiB, c.expiredAt), kNow);
        const ExpiryRow row = expiryRow(figures);
        // A case with an empty left text leaves that side of the row unchecked.
        if (!c.left.isEmpty()) {
            EXPECT_EQ(row.left, c.left);
            EXPECT_EQ(row.leftTone, c.leftTone) << c.left.toStdString();
        }
        EXPECT_EQ(row.right, c.right);
        EXPECT_EQ(row.rightTone, c.rightTone) << c.right.toStdString();
        // daysStat takes the day count and the expired flag from the same figures the row was
        // built from.
        EXPECT_EQ(daysStat(figures.daysLeft, figures.expired), c.days) << c.right.toStdString();
    }
}

TEST(ProfileFormat, UsageFallsBackToTheUsersAllowanceAndStaysEmptyWithoutOne) {
    // The subscription's total of 0 makes the user's own 4 GiB allowance the total, so 1.5 GiB / 4
    // GiB gives a ratio of 0.375.
    const ProfileFigures own = profileFigures(user({.transferEnable = 4 * kGiB}),
                                              subscription(kGiB + kGiB / 2, 0, 1), kNow);
    EXPECT_EQ(own.total, 4 * kGiB);
    EXPECT_DOUBLE_EQ(own.ratio, 0.375);
    EXPECT_EQ(usedStat(own.used), (StatText{u"1.50"_s, u"GB"_s}));

    // With no allowance anywhere, the total stays 0 and the ratio is 0, not a full bar.
    const ProfileFigures none = profileFigures(user({}), subscription(kGiB, 0, 1), kNow);
    EXPECT_EQ(none.total, 0);
    EXPECT_DOUBLE_EQ(none.ratio, 0.0);
    // Use beyond the total is capped: 5 GiB of 1 GiB gives a ratio of 1.0, not 5.
    EXPECT_DOUBLE_EQ(profileFigures(user({}), subscription(5 * kGiB, kGiB, 1), kNow).ratio, 1.0);
    // Without a subscription the user's expiry counts, and nothing is used.
    const ProfileFigures bare =
        profileFigures(user({.expiredAt = kNow.toSecsSinceEpoch() - 60}), std::nullopt, kNow);
    EXPECT_EQ(bare.used, 0);
    EXPECT_TRUE(bare.expired);
}

TEST(ProfileFormat, ErrorTextPrefersThePanelsMessageThenTheTransport) {
    // A refusal with status 400 that carries a JSON message; the second response's message is null
    // and must not be taken as text.
    HttpResponse refused;
    refused.status = 400;
    refused.json = Json{{"ret", 0}, {"message", "余额不足"}};
    HttpResponse nullMessage;
    nullMessage.json = Json{{"message", nullptr}};
    // The panel's message is used when present. A null message falls back to 网络错误： plus the
    // error's own text, and when that text is empty the kind's name (ConnectTimeout) stands in.
    // Any other error gives its message unchanged.
    const QList<QPair<std::exception_ptr, QString>> cases = {
        {std::make_exception_ptr(
             HttpError(HttpError::Kind::BadResponse, u"status 400"_s, {}, refused)),
         u"余额不足"_s},
        {std::make_exception_ptr(
             HttpError(HttpError::Kind::BadResponse, u"status 500"_s, {}, nullMessage)),
         u"网络错误：status 500"_s},
        {std::make_exception_ptr(HttpError(HttpError::Kind::ConnectTimeout, u""_s, {})),
         u"网络错误：ConnectTimeout"_s},
        {std::make_exception_ptr(AppError(u"Exception: SSPanel 暂不支持"_s)),
         u"Exception: SSPanel 暂不支持"_s},
    };
    for (const auto& [failure, text] : cases) {
        EXPECT_EQ(errMsg(failure), text);
    }
}

TEST(ProfileFormat, OnlyWebAddressesWithAHostGoToTheBrowser) {
    EXPECT_EQ(webAddress(u" https://panel.example/auth?t=1 "_s),
              QUrl(u"https://panel.example/auth?t=1"_s));
    EXPECT_TRUE(webAddress(u"HTTP://panel.example/"_s));
    for (const QString& text : {u""_s, u"not a link"_s, u"file:///etc/passwd"_s,
                                u"javascript:alert(1)"_s, u"https://"_s, u"ftp://host/x"_s}) {
        EXPECT_FALSE(webAddress(text)) << text.toStdString();
    }
}

TEST(ProfileFormat, LabelsOfLocaleAndThemeMode) {
    EXPECT_EQ(localeLabel(AppLocale::en), QStringLiteral("English"));
    EXPECT_EQ(localeLabel(AppLocale::zh), QStringLiteral("简体中文"));
    EXPECT_EQ(themeModeLabel(ThemeMode::system), QStringLiteral("跟随系统"));
    EXPECT_EQ(themeModeLabel(ThemeMode::light), QStringLiteral("浅色"));
    EXPECT_EQ(themeModeLabel(ThemeMode::dark), QStringLiteral("深色"));
}

}  // namespace
}  // namespace veyra
