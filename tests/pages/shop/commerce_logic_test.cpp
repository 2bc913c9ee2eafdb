/*
 * Unit tests for the shop's pure helpers: money and traffic formatting, plan name and emoji
 * cleanup, turning thrown errors into user messages, period savings and badges, clamping the final
 * price, and parsing a plan's feature text into card facts. planWith builds a plan with only the
 * three period prices and optional feature text set. thrown wraps a value as an exception_ptr.
 * httpError builds an HttpError that carries a 400 JSON response only when a body is given. Every
 * test is table driven and echoes its input on failure.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "net/http_types.h"
#include "pages/shop/commerce_format.h"
#include "pages/shop/plan_features.h"
#include "pages/shop/plan_offer.h"

namespace veyra {
namespace {

constexpr qint64 kGiB = qint64{1} << 30;

// Id and name are fixed. A period given as nullopt has no price, and the badge and starting-price
// tests treat it as not sold.
Plan planWith(std::optional<qint64> month, std::optional<qint64> quarter,
              std::optional<qint64> year, QString features = {}) {
    Plan::Fields fields;
    fields.id = 7;
    fields.name = QStringLiteral("测试");
    fields.monthPrice = month;
    fields.quarterPrice = quarter;
    fields.yearPrice = year;
    fields.features = std::move(features);
    return Plan(fields);
}

template <typename T>
std::exception_ptr thrown(T error) {
    return std::make_exception_ptr(std::move(error));
}

// Without a body there is no response at all, which the connection, timeout and certificate cases
// use.
HttpError httpError(HttpError::Kind kind, QString message, std::optional<Json> body = {}) {
    std::optional<HttpResponse> response;
    if (body) {
        response = HttpResponse{};
        response->status = 400;
        response->bodyKind = BodyKind::Json;
        response->json = *body;
    }
    return HttpError(kind, std::move(message), HttpRequest{}, std::move(response));
}

// Fen are split into yuan and exactly two digits, sign included: -5 gives -¥0.05. qint64 min,
// which has no positive counterpart, still prints in full.
TEST(CommerceFormat, CentsAreExactAtEveryMagnitude) {
    const QList<QPair<qint64, QString>> cases = {
        {0, QStringLiteral("¥0.00")},
        {5, QStringLiteral("¥0.05")},
        {1250, QStringLiteral("¥12.50")},
        {2700, QStringLiteral("¥27.00")},
        {-5, QStringLiteral("-¥0.05")},
        {999999999999, QStringLiteral("¥9999999999.99")},
        {std::numeric_limits<qint64>::min(), QStringLiteral("-¥92233720368547758.08")},
    };
    for (const auto& [fen, text] : cases) {
        EXPECT_EQ(fmtCents(fen), text) << fen;
    }
}

// Zero and negative amounts mean unlimited. Below 1024 GiB a decimal appears only when the value
// is not whole, as in 1.5 GB. From 1024 GiB the text is TB with one decimal.
TEST(CommerceFormat, TrafficSwitchesToTerabytesAt1024Gigabytes) {
    const QList<QPair<qint64, QString>> cases = {
        {-kGiB, QStringLiteral("不限流量")},         {0, QStringLiteral("不限流量")},
        {100 * kGiB, QStringLiteral("100 GB/月")},   {kGiB + kGiB / 2, QStringLiteral("1.5 GB/月")},
        {1023 * kGiB, QStringLiteral("1023 GB/月")}, {1024 * kGiB, QStringLiteral("1.0 TB/月")},
        {2048 * kGiB, QStringLiteral("2.0 TB/月")},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(fmtTraffic(bytes), text) << bytes;
    }
}

// Emoji are removed as whole code points, together with variation selectors and zero-width-joined
// family sequences, and the spaces left around them are trimmed. A supplementary-plane CJK
// character is also a surrogate pair and must be kept.
TEST(CommerceFormat, PlanNamesLoseEmojiAsWholeCodePoints) {
    const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("🚀 高速套餐"), QStringLiteral("高速套餐")},
        {QStringLiteral("☀️ 阳光 ✨"), QStringLiteral("阳光")},
        {QStringLiteral("👨‍👩‍👧 家庭"), QStringLiteral("家庭")},
        {QStringLiteral("基础套餐"), QStringLiteral("基础套餐")},
        {QStringLiteral("𠀋 Pro"), QStringLiteral("𠀋 Pro")},  // a CJK extension is kept
    };
    for (const auto& [name, cleaned] : cases) {
        EXPECT_EQ(cleanPlanName(name), cleaned) << name.toStdString();
    }
}

// AppError text loses the "Exception: " marker wherever it appears. An HttpError whose JSON has a
// message shows that message. A null message falls back to the generic network text plus the
// error's own message. Connection errors and both timeouts get fixed texts, and any other kind is
// named after the kind.
TEST(CommerceFormat, ErrorsSayWhatTheUserCanActOn) {
    const QList<QPair<std::exception_ptr, QString>> cases = {
        {thrown(AppError(QStringLiteral("Exception: 余额不足"))), QStringLiteral("余额不足")},
        {thrown(AppError(QStringLiteral("失败 Exception: 原因"))), QStringLiteral("失败 原因")},
        {thrown(httpError(HttpError::Kind::BadResponse, QStringLiteral("HTTP 400"),
                          Json{{"message", "优惠码已过期"}})),
         QStringLiteral("优惠码已过期")},
        {thrown(httpError(HttpError::Kind::BadResponse, QStringLiteral("HTTP 500"),
                          Json{{"message", nullptr}})),
         QStringLiteral("网络错误：HTTP 500")},
        {thrown(httpError(HttpError::Kind::ConnectionError, QStringLiteral("refused"))),
         QStringLiteral("无法连接到服务器")},
        {thrown(httpError(HttpError::Kind::SendTimeout, {})),
         QStringLiteral("连接超时，请检查网络")},
        {thrown(httpError(HttpError::Kind::ReceiveTimeout, {})),
         QStringLiteral("连接超时，请检查网络")},
        {thrown(httpError(HttpError::Kind::BadCertificate, {})),
         QStringLiteral("网络错误：BadCertificate")},
    };
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(extractError(error), text);
    }
}

TEST(PlanOffer, TenPercentPrintsAsTenAndFourPercentIsNotRecommended) {
    // 2700 / 3 / 1000 is 0.9 exactly; in binary floating point the saving came out 9.999….
    const Plan tenAndTwenty = planWith(1000, 2700, 9600);
    EXPECT_EQ(periodPriceLine(tenAndTwenty, SubscriptionPeriod::quarterly),
              QStringLiteral("¥9.00/月  省10%"));
    EXPECT_EQ(periodPriceLine(tenAndTwenty, SubscriptionPeriod::yearly),
              QStringLiteral("¥8.00/月  省20%"));
    EXPECT_EQ(periodPriceLine(tenAndTwenty, SubscriptionPeriod::monthly), QString());
    // Yearly saves 20 % and is best; quarterly's 10 % clears the 4 % bar, so it is the recommended
    // one.
    const SavingBadges badges = savingBadges(tenAndTwenty);
    EXPECT_EQ(badges.best, SubscriptionPeriod::yearly);
    EXPECT_EQ(badges.recommended, SubscriptionPeriod::quarterly);

    struct Case {
        qint64 quarter;
        bool recommended;
    };
    // 2880 saves exactly 4 %: not more than 4. 2879 saves a hair more. 2900 saves 3.3 %.
    for (const Case c : {Case{2880, false}, Case{2879, true}, Case{2900, false}}) {
        const Plan plan = planWith(1000, c.quarter, 9600);
        EXPECT_EQ(savingBadges(plan).best, SubscriptionPeriod::yearly) << c.quarter;
        // Whatever the quarterly price, yearly at 9600 stays best; only the recommendation of the
        // other period depends on the threshold.
        EXPECT_EQ(savingBadges(plan).recommended.has_value(), c.recommended) << c.quarter;
    }
}

TEST(PlanOffer, BadgesNeedAMonthlyPriceAndAPositiveSaving) {
    // Yearly only: no monthly price, so nothing to save against.
    const Plan yearly = planWith(std::nullopt, std::nullopt, 12000);
    // The lookup goes monthly, then quarterly, then yearly. Here yearly is the first priced
    // period, and 12000 a year prints as 1000 a month with no saving suffix.
    EXPECT_EQ(firstPricedPeriod(yearly), SubscriptionPeriod::yearly);
    EXPECT_FALSE(savingBadges(yearly).best);
    EXPECT_EQ(periodPriceLine(yearly, SubscriptionPeriod::yearly), QStringLiteral("¥10.00/月"));
    // A quarter dearer than three months saves nothing; equal savings keep period order.
    const Plan dear = planWith(1000, 3300, 12000);
    EXPECT_FALSE(savingBadges(dear).best);
    // Both periods save 10 %; the earlier one wins best and the other is recommended.
    const Plan tie = planWith(1000, 2700, 10800);
    EXPECT_EQ(savingBadges(tie).best, SubscriptionPeriod::quarterly);
    EXPECT_EQ(savingBadges(tie).recommended, SubscriptionPeriod::yearly);
    // A free monthly price is no yardstick.
    EXPECT_FALSE(savingBadges(planWith(0, 2700, 9600)).best);
    EXPECT_FALSE(firstPricedPeriod(planWith(std::nullopt, std::nullopt, std::nullopt)));
}

// finalPrice subtracts the discount and clamps the result between 0 and the full price. A negative
// discount adds nothing, a negative full price gives 0, and max minus min, which would overflow,
// stays at max.
TEST(PlanOffer, FinalPriceStaysWithinZeroAndTheFullPrice) {
    struct Case {
        qint64 full;
        qint64 discount;
        qint64 final;
    };
    const Case cases[] = {
        {2500, 0, 2500},
        {2500, 1000, 1500},
        {2500, 2500, 0},
        {2500, 9999, 0},
        {2500, -300, 2500},
        {-100, 50, 0},
        {0, 1000, 0},
        {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(),
         std::numeric_limits<qint64>::max()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(finalPrice(c.full, c.discount), c.final) << c.full << " " << c.discount;
    }
}

TEST(PlanFeatures, NodeAndLevelTagsAndSubtitleComeFromTheFeatureList) {
    Plan::Fields fields;
    fields.name = QStringLiteral("🚀 极速");
    fields.transferEnable = 2048 * kGiB;
    fields.deviceLimit = 0;
    // Leading spaces before the array are accepted. support counts only as the JSON boolean true,
    // not the string "true", and the empty feature is dropped from the parsed list.
    fields.features = QStringLiteral(
        R"(  [{"feature":"节点数量：20个"},{"feature":"高速稳定","support":true},)"
        R"({"feature":"会员等级： vip2","support":"true"},{"feature":""},{"feature":"不限速"}])");
    const PlanCardFacts facts = planCardFacts(Plan(fields));
    EXPECT_EQ(facts.traffic, QStringLiteral("2.0 TB/月"));
    // A device limit of 0 prints as unlimited devices; 2048 GiB prints as 2.0 TB per month.
    EXPECT_EQ(facts.devices, QStringLiteral("不限设备"));
    EXPECT_EQ(facts.nodes, QStringLiteral("20节点"));
    // The level is taken from the feature text after its label and upper-cased, so " vip2" becomes
    // VIP2.
    EXPECT_EQ(facts.level, QStringLiteral("VIP2"));
    EXPECT_EQ(facts.subtitle, QStringLiteral("高速稳定"));
    const auto features = parseFeatures(fields.features);
    ASSERT_TRUE(features);
    EXPECT_EQ(*features, (QList<PlanFeature>{{QStringLiteral("节点数量：20个"), false},
                                             {QStringLiteral("高速稳定"), true},
                                             {QStringLiteral("会员等级： vip2"), false},
                                             {QStringLiteral("不限速"), false}}));
    EXPECT_EQ(planEmoji(fields.name), QStringLiteral("🚀"));
    EXPECT_EQ(planEmoji(QStringLiteral("基础")), QString());
    // Only the first run of adjacent emoji is returned, not every emoji in the name; a name
    // without any gives an empty string.
    EXPECT_EQ(planEmoji(QStringLiteral("新 ☀️☀️ 星 🌙")),
              QStringLiteral("☀️☀️"));
}

// Any text that does not parse as a JSON array, including a lone object or a truncated array,
// fails parseFeatures, and its first line becomes the subtitle. Empty text gives no subtitle.
TEST(PlanFeatures, TextThatIsNotAListGivesItsFirstLineOrNothing) {
    const QList<QPair<QString, std::optional<QString>>> cases = {
        {QStringLiteral("第一行\n第二行"), QStringLiteral("第一行")},
        {QStringLiteral("[broken"), QStringLiteral("[broken")},
        {QStringLiteral("{\"feature\":\"x\"}"), QStringLiteral("{\"feature\":\"x\"}")},
        {QString(), std::nullopt},
    };
    for (const auto& [text, subtitle] : cases) {
        Plan::Fields fields;
        fields.features = text;
        EXPECT_FALSE(parseFeatures(text)) << text.toStdString();
        EXPECT_EQ(planCardFacts(Plan(fields)).subtitle, subtitle) << text.toStdString();
    }
}

// The starting price comes from the first priced period in monthly, quarterly, yearly order, so
// 5000 monthly wins over a cheaper 100 quarterly.
TEST(PlanFeatures, StartingPriceIsTheFirstPricedPeriodNotTheCheapest) {
    const std::optional<StartingPrice> yearly =
        startingPrice(planWith(std::nullopt, std::nullopt, 9600));
    ASSERT_TRUE(yearly);
    EXPECT_EQ(yearly->amount, QStringLiteral("¥96.00"));
    EXPECT_EQ(yearly->per, QStringLiteral("/年付"));
    EXPECT_EQ(startingPrice(planWith(5000, 100, std::nullopt))->amount, QStringLiteral("¥50.00"));
    EXPECT_FALSE(startingPrice(planWith(std::nullopt, std::nullopt, std::nullopt)));
}

}  // namespace
}  // namespace veyra
