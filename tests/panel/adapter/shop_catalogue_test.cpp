// The shop catalogue without a panel: period and price rules, and what a loaded shop lets a
// purchase buy.
#include "panel/adapters/shop_catalogue.h"
#include "panel/adapters/panel_errors.h"
#include "panel/models/panel_format_error.h"

#include <gtest/gtest.h>

#include <limits>

namespace veyra {
namespace {

// The name is checked first: "月付" at position 3 stays monthly, "12个月" is yearly although it holds
// "月", and "一年半" matches nothing. With no period in the name the position decides: 0 monthly, 1
// quarterly, 2 half-yearly, 3 yearly, 4 two-yearly, and 5 one-time.
TEST(ShopCataloguePeriod, TheNameWinsThenThePositionDecides) {
    const struct {
        const char16_t* name;
        qsizetype position;
        SubscriptionPeriod period;
    } cases[] = {
        {u"月付", 3, SubscriptionPeriod::monthly},
        {u"季付", 0, SubscriptionPeriod::quarterly},
        {u"3个月", 4, SubscriptionPeriod::quarterly},
        {u"半年付", 0, SubscriptionPeriod::halfYearly},
        {u"6个月", 0, SubscriptionPeriod::halfYearly},
        {u"年付", 0, SubscriptionPeriod::yearly},
        {u"12个月", 0, SubscriptionPeriod::yearly},  // holds "月", yet a year
        {u"两年付", 0, SubscriptionPeriod::twoYearly},
        {u"24个月", 0, SubscriptionPeriod::twoYearly},  // holds "个月" and "年"-free
        {u"一年半", 0, SubscriptionPeriod::monthly},    // "年" with "半" names no period
        {u"", 0, SubscriptionPeriod::monthly},
        {u"Plan", 1, SubscriptionPeriod::quarterly},
        {u"Plan", 2, SubscriptionPeriod::halfYearly},
        {u"Plan", 3, SubscriptionPeriod::yearly},
        {u"Plan", 4, SubscriptionPeriod::twoYearly},
        {u"", 5, SubscriptionPeriod::onetime},
        {u"终身", 9, SubscriptionPeriod::onetime},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name);
        EXPECT_EQ(ShopCatalogue::detectPeriod(name, c.position), c.period)
            << name.toStdString() << " at " << c.position;
    }
}

// Yuan text becomes fen rounded to the nearest, so "12.345" gives 1235 and "0.29" gives 29. "¥",
// "元", "," and "-" are dropped, so "-5" is 500. Text with no digits, or with two points once other
// characters are gone ("1.2.3", "0.1+0.2"), gives 0.
TEST(ShopCataloguePrice, OnlyDigitsAndPointsAreReadAsYuan) {
    const struct {
        const char16_t* text;
        qint64 fen;
    } cases[] = {
        {u"¥19.90", 1990}, {u"19.9元", 1990}, {u"1,299.00", 129900}, {u"0.29", 29},
        {u"12.345", 1235}, {u"-5", 500},      {u"免费", 0},          {u"", 0},
        {u"1.2.3", 0},     {u"0.1+0.2", 0},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(ShopCatalogue::parsePriceFen(text), c.fen) << text.toStdString();
    }
}

// Plan 101 sells a month twice (the later item wins) and a year at a text price; plan 201's
// first item is off sale; plan 301 sells nothing; "empty" has no items at all.
Json shopAnswer() {
    // "keys" orders the plans and "data" maps each key to its items. "desc" pairs with keys by
    // position, so only the first two keys get feature lines. Prices come both as numbers and as
    // text.
    return Json::parse(R"({"ret":1,"shops":{
        "keys":["基础","标准","停售","empty"],
        "desc":[["不限速","支持 3 台设备同时在线","5 台设备"],["2 台设备"]],
        "data":{
          "基础":[{"id":101,"status":1,"price":15,"name":"月付","content":{"bandwidth":"100"}},
                  {"id":102,"status":1,"price":"14.5","name":"包月"},
                  {"id":103,"status":1,"price":"150","name":"年付"},
                  {"id":104,"status":0,"price":"40","name":"季付"}],
          "标准":[{"id":201,"status":0,"price":30,"name":"月付","content":{"bandwidth":50}},
                  {"id":202,"status":1,"price":80,"name":"季付"}],
          "停售":[{"id":301,"status":0,"price":10,"name":"月付"}],
          "empty":[]}}})");
}

TEST(ShopCatalogueLoad, PlansAndTheItemsTheyBuy) {
    ShopCatalogue catalogue;
    // Only plans with an item on sale come back, so "停售" and "empty" are dropped.
    const QList<Plan> plans = catalogue.load(shopAnswer());
    ASSERT_EQ(plans.size(), 2);

    const Plan& basic = plans.at(0);
    EXPECT_EQ(basic.id(), 101);
    EXPECT_EQ(basic.sortIndex(), 0);
    // The text bandwidth "100" (GB) becomes 100 << 30 bytes.
    EXPECT_EQ(basic.transferEnable(), qint64{100} << 30);
    EXPECT_EQ(basic.deviceLimit(), 3);  // the first line naming devices decides
    // Item 102 sits at position 1, yet its name "包月" makes it monthly, and as the later monthly
    // item it replaces 101: "14.5" yuan is 1450 fen.
    EXPECT_EQ(basic.monthPrice(), 1450);
    // "150" yuan is 15000 fen.
    EXPECT_EQ(basic.yearPrice(), 15000);
    EXPECT_EQ(basic.quarterPrice(), std::nullopt);  // off sale
    EXPECT_EQ(Json::parse(basic.features().toStdString()).size(), 3u);

    const Plan& standard = plans.at(1);
    EXPECT_EQ(standard.id(), 201);  // the first item names the plan even when off sale
    EXPECT_EQ(standard.sortIndex(), 1);
    // The only bandwidth belongs to off-sale item 201, so the plan's traffic stays 0.
    EXPECT_EQ(standard.transferEnable(), 0);
    EXPECT_EQ(standard.deviceLimit(), 0);
    EXPECT_EQ(standard.quarterPrice(), 8000);
    EXPECT_EQ(standard.monthPrice(), std::nullopt);

    // purchaseFor maps a reference of plan id, colon and period to the chosen on-sale item and its
    // price. Unknown period text falls back to monthly. A bare number is taken as the shop item id
    // itself, with price 0.
    const struct {
        QString reference;
        qint64 shopItemId;
        qint64 priceFen;
    } purchases[] = {
        {ShopCatalogue::orderReference(101, SubscriptionPeriod::monthly), 102, 1450},
        {ShopCatalogue::orderReference(101, SubscriptionPeriod::yearly), 103, 15000},
        {QStringLiteral("101:no-such-period"), 102, 1450},  // read as monthly
        {ShopCatalogue::orderReference(201, SubscriptionPeriod::quarterly), 202, 8000},
        {QStringLiteral("555"), 555, 0},
    };
    for (const auto& p : purchases) {
        const ShopCatalogue::Purchase purchase = catalogue.purchaseFor(p.reference);
        EXPECT_EQ(purchase.shopItemId, p.shopItemId) << p.reference.toStdString();
        EXPECT_EQ(purchase.priceFen, p.priceFen) << p.reference.toStdString();
    }
}

// A reference whose plan and period have no on-sale item in the last loaded shop throws
// PanelRequestError with the expired-goods message, and so does an unknown plan such as 999.
TEST(ShopCatalogueLoad, APurchaseTheLastShopDidNotListIsRefused) {
    ShopCatalogue catalogue;
    catalogue.load(shopAnswer());
    const QString monthly = ShopCatalogue::orderReference(101, SubscriptionPeriod::monthly);
    EXPECT_EQ(catalogue.purchaseFor(monthly).shopItemId, 102);

    const QString refused[] = {
        ShopCatalogue::orderReference(101, SubscriptionPeriod::quarterly),  // off sale
        ShopCatalogue::orderReference(201, SubscriptionPeriod::monthly),    // off sale
        ShopCatalogue::orderReference(301, SubscriptionPeriod::monthly),    // nothing on sale
        ShopCatalogue::orderReference(999, SubscriptionPeriod::monthly),
    };
    for (const QString& reference : refused) {
        try {
            catalogue.purchaseFor(reference);
            ADD_FAILURE() << "bought " << reference.toStdString();
        } catch (const PanelRequestError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("商品信息已过期，请退出商店页重新进入"));
        }
    }

    // A reload replaces the catalogue: what the new shop lacks cannot be bought any more.
    catalogue.load(Json::parse(R"({"ret":1,"shops":{"keys":[],"data":{}}})"));
    EXPECT_THROW(catalogue.purchaseFor(monthly), PanelRequestError);
    // The per-plan id and price maps are emptied together with the items.
    EXPECT_TRUE(catalogue.planShopIds().isEmpty());
    EXPECT_TRUE(catalogue.planPrices().isEmpty());
}

// purchaseFor throws NumberFormatError when the plan id before the colon, or a bare reference, is
// not a number, and that includes the empty string. load throws PanelFormatError when shops or its
// data is missing, or when a key's data is not an array.
TEST(ShopCatalogueLoad, MalformedReferencesAndShopsFail) {
    ShopCatalogue catalogue;
    for (const char* reference : {"x:monthly", "abc", ":monthly", ""}) {
        EXPECT_THROW(catalogue.purchaseFor(QString::fromLatin1(reference)), NumberFormatError)
            << reference;
    }
    for (const char* answer : {R"({"ret":1})", R"({"ret":1,"shops":{"keys":[]}})",
                               R"({"ret":1,"shops":{"keys":["a"],"data":{"a":{}}}})"}) {
        EXPECT_THROW(catalogue.load(Json::parse(answer)), PanelFormatError) << answer;
    }
}

TEST(ShopCatalogueTradeNumbers, AWebPurchaseIsPolledUnderItsTradeNumberUntilSignOut) {
    ShopCatalogue catalogue;
    const QString reference = ShopCatalogue::orderReference(101, SubscriptionPeriod::monthly);
    // Until a trade number is remembered, orderIdFor returns the reference unchanged.
    EXPECT_EQ(catalogue.orderIdFor(reference), reference);
    catalogue.rememberTradeNumber(reference, QStringLiteral("T20240101"));
    EXPECT_EQ(catalogue.orderIdFor(reference), QStringLiteral("T20240101"));
    EXPECT_EQ(catalogue.orderIdFor(QStringLiteral("42")), QStringLiteral("42"));
    // forgetTradeNumbers clears every remembered number, so the reference is used again.
    catalogue.forgetTradeNumbers();
    EXPECT_EQ(catalogue.orderIdFor(reference), reference);
}

// The plan's traffic is the panel's bandwidth in GB times 2^30; a value too large for that
// saturates instead of wrapping into a negative or small allowance.
TEST(ShopCatalogueLoad, BandwidthBeyondTheRangeSaturates) {
    // A text "8" is read as a number, 2.5 GB is cut to 2 GB, a negative overflow saturates to the
    // minimum, and null gives 0.
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    const struct {
        const char* bandwidth;
        qint64 bytes;
    } cases[] = {
        {"100", qint64{100} << 30},
        {"\"8\"", qint64{8} << 30},
        {"2.5", qint64{2} << 30},
        {"8589934592", top},            // 2^33 GB: the product exceeds 2^63
        {"18446744073709551615", top},  // unsigned 64-bit maximum
        {"1e300", top},
        {"-8589934592", std::numeric_limits<qint64>::min()},
        {"null", 0},
    };
    for (const auto& c : cases) {
        ShopCatalogue catalogue;
        const Json answer = Json::parse(std::string(R"({"ret":1,"shops":{"keys":["p"],"desc":[],
            "data":{"p":[{"id":1,"status":1,"price":1,"name":"月付","content":{"bandwidth":)") +
                                        c.bandwidth + "}}]}}}");
        const QList<Plan> plans = catalogue.load(answer);
        ASSERT_EQ(plans.size(), 1) << c.bandwidth;
        EXPECT_EQ(plans.at(0).transferEnable(), c.bytes) << c.bandwidth;
    }
}

}  // namespace
}  // namespace veyra
