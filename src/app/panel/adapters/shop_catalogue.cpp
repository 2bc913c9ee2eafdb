/*
 * Turns the panel's shop answer into Plan records and remembers, per plan id and billing period,
 * the shop item id and its fen price, so that later purchases can be resolved from an order
 * reference. load walks "keys" in order, looks each key up in "data" and builds one plan from its
 * item array through cataloguePlan, which sorts the items into periods with detectPeriod.
 * purchaseFor reads those two maps back. Trade numbers and coupons are separate per-reference maps
 * that stay until forgetTradeNumbers. orderReference writes the "plan:period" text that
 * purchaseFor parses.
 */
#include "panel/adapters/shop_catalogue.h"

#include "core/saturating.h"
#include "panel/adapters/panel_errors.h"
#include "panel/adapters/panel_money.h"
#include "panel/models/json_read.h"
#include "panel/models/panel_format_error.h"

#include <optional>

namespace veyra {

namespace {

// Surrounding spaces are allowed; anything else that is not a whole signed 64-bit decimal throws
// NumberFormatError carrying the original text.
qint64 parseInteger(const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) {
        throw NumberFormatError(QStringLiteral("无效的数字：") + text);
    }
    return value;
}

// The first run of decimal digits in the text as an integer; 0 when there is none.
qint64 firstNumberIn(const QString& text) {
    // For "up to 12 devices, 3 hubs" the loop collects "12", stops at the space and gives 12; a
    // run too long for qint64 makes toLongLong return 0.
    QString digits;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            digits.append(c);
        } else if (!digits.isEmpty()) {
            break;
        }
    }
    return digits.toLongLong();
}

// Reads item.content.bandwidth as gigabytes. A JSON number goes through saturatingInt64, and a
// text is trimmed and parsed, giving 0 when unreadable. A missing content object, a missing or
// null field, or any other kind gives 0.
qint64 bandwidthGigabytes(const Json& item) {
    const auto content = item.find("content");
    if (content == item.end() || !content->is_object()) {
        return 0;
    }
    const auto bandwidth = content->find("bandwidth");
    if (bandwidth == content->end() || bandwidth->is_null()) {
        return 0;
    }
    if (bandwidth->is_number()) {
        return saturatingInt64(*bandwidth);
    }
    if (bandwidth->is_string()) {
        return toQString(bandwidth->get<std::string>()).trimmed().toLongLong();
    }
    return 0;
}

// desc runs parallel to the shop's keys: its index-th entry holds that plan's lines. A missing,
// non-array or too-short desc, or a non-array entry, gives no lines; a non-text line inside an
// entry throws a format error.
QStringList descriptionLines(const Json& desc, qsizetype index) {
    QStringList lines;
    if (!desc.is_array() || index >= static_cast<qsizetype>(desc.size())) {
        return lines;
    }
    const Json& entry = desc.at(static_cast<size_t>(index));
    if (!entry.is_array()) {
        return lines;
    }
    for (const Json& line : entry) {
        if (!line.is_string()) {
            throw panelFormatError(QStringLiteral("Plan.desc"), JsonRead::expectedString());
        }
        lines.append(toQString(line.get<std::string>()));
    }
    return lines;
}

// The device limit from the first description line that mentions devices.
qint64 deviceLimitOf(const QStringList& lines) {
    for (const QString& line : lines) {
        if (line.contains(u"设备")) {
            return firstNumberIn(line);
        }
    }
    return 0;
}

// Each line becomes {"feature": line, "support": true}, written as a compact JSON array text; no
// lines give "[]".
QString featuresJson(const QStringList& lines) {
    Json features = Json::array();
    for (const QString& line : lines) {
        features.push_back({{"feature", toStdString(line)}, {"support", true}});
    }
    return toQString(features.dump());
}

// Only the five named periods have a Plan field; any other period, such as onetime, is kept only
// in the catalogue's maps.
void setPriceField(Plan::Fields& plan, SubscriptionPeriod period, qint64 fen) {
    switch (period.member()) {
        case SubscriptionPeriod::monthly:
            plan.monthPrice = fen;
            break;
        case SubscriptionPeriod::quarterly:
            plan.quarterPrice = fen;
            break;
        case SubscriptionPeriod::halfYearly:
            plan.halfYearPrice = fen;
            break;
        case SubscriptionPeriod::yearly:
            plan.yearPrice = fen;
            break;
        case SubscriptionPeriod::twoYearly:
            plan.twoYearPrice = fen;
            break;
        default:
            break;
    }
}

// One plan of the shop: its record and, per period, the item to buy and its price in fen.
struct CataloguedPlan {
    Plan::Fields plan;
    QMap<SubscriptionPeriod, qint64> shopIds;
    QMap<SubscriptionPeriod, qint64> prices;  // fen
};

// None when none of the plan's items is on sale. A later item of a period replaces an earlier.
std::optional<CataloguedPlan> cataloguePlan(const QString& name, qsizetype sortIndex,
                                            const Json& items, const QStringList& lines) {
    // The plan id comes from the first item even when that item is off sale; items is never empty
    // here, because load skips empty arrays.
    CataloguedPlan entry;
    entry.plan.id = JsonRead(items.at(0), QStringLiteral("Plan.item")).readInt("id");
    entry.plan.name = name;
    entry.plan.sortIndex = sortIndex;
    bool onSale = false;
    for (qsizetype j = 0; j < static_cast<qsizetype>(items.size()); ++j) {
        const Json& item = items.at(static_cast<size_t>(j));
        const JsonRead read(item, QStringLiteral("Plan.item"));
        // Only status 1 counts as on sale; a missing status reads as 0, so the item is skipped.
        if (read.readInt("status", 0) != 1) {
            continue;
        }
        onSale = true;
        const double yuan = decimalOf(read.find("price"));
        // Position j counts every item, off-sale ones included, so an unnamed third item is
        // half-yearly even when the first two are off sale.
        const SubscriptionPeriod period =
            ShopCatalogue::detectPeriod(read.readString("name", {}), j);
        entry.shopIds.insert(period, read.readInt("id"));
        entry.prices.insert(period, roundToFen(yuan));
        setPriceField(entry.plan, period, roundToFen(yuan));
        // Bandwidth and device limit are set only when the first item is on sale. For example, 100
        // GB becomes 107374182400 bytes, and the multiply saturates instead of overflowing.
        if (j == 0) {
            entry.plan.transferEnable =
                saturatingMultiply(bandwidthGigabytes(item), qint64{1} << 30);
            entry.plan.deviceLimit = deviceLimitOf(lines);
        }
    }
    if (!onSale) {
        return std::nullopt;
    }
    entry.plan.features = featuresJson(lines);
    return entry;
}

}  // namespace

QList<Plan> ShopCatalogue::load(const Json& answer) {
    const JsonRead envelope(answer, QStringLiteral("shop"));
    const Json* shops = envelope.readOptionalObject("shops");
    if (shops == nullptr) {
        throw envelope.error("shops", JsonRead::expectedObject());
    }
    const JsonRead shopRead(*shops, QStringLiteral("shop.shops"));
    const Json* data = shopRead.readOptionalObject("data");
    if (data == nullptr) {
        throw shopRead.error("data", JsonRead::expectedObject());
    }
    const QStringList keys = shopRead.readStringList("keys");
    const Json* desc = shopRead.readOptionalArray("desc");
    // Cleared before the loop, so a format error thrown partway leaves only the plans read before
    // it.
    m_planShopIds.clear();
    m_planPrices.clear();

    QList<Plan> plans;
    // i indexes keys, desc and sortIndex together, so plans come back in the order of keys, not of
    // data.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const auto items = data->find(toStdString(keys.at(i)));
        // A key absent from data, or mapped to null, is skipped without error; any other non-array
        // kind throws.
        if (items == data->end() || items->is_null()) {
            continue;
        }
        if (!items->is_array()) {
            throw panelFormatError(QStringLiteral("Plan.data"), JsonRead::expectedObject());
        }
        if (items->empty()) {
            continue;
        }
        const QStringList lines = desc ? descriptionLines(*desc, i) : QStringList();
        std::optional<CataloguedPlan> entry = cataloguePlan(keys.at(i), i, *items, lines);
        if (!entry) {
            continue;
        }
        // Keyed by plan id: if two keys yield the same id, the later plan's items replace the
        // earlier in the maps, while both plans are still returned.
        m_planShopIds.insert(entry->plan.id, entry->shopIds);
        m_planPrices.insert(entry->plan.id, entry->prices);
        plans.append(Plan(std::move(entry->plan)));
    }
    return plans;
}

ShopCatalogue::Purchase ShopCatalogue::purchaseFor(const QString& reference) const {
    const qsizetype colon = reference.indexOf(u':');
    if (colon < 0) {
        // Without a colon the text is taken as a shop item id directly, with no check against the
        // catalogue.
        return {.shopItemId = parseInteger(reference), .priceFen = 0};
    }
    const qint64 planId = parseInteger(reference.left(colon));
    // Splits at the first colon, so "12:yearly" gives plan 12 and period yearly, and "x:yearly"
    // throws NumberFormatError.
    const SubscriptionPeriod period = SubscriptionPeriod::fromName(reference.mid(colon + 1))
                                          .value_or(SubscriptionPeriod::monthly);
    const auto shopIds = m_planShopIds.constFind(planId);
    // Fails when no shop has been loaded, the plan was not listed, or it had no on-sale item for
    // that period.
    if (shopIds == m_planShopIds.constEnd() || !shopIds->contains(period)) {
        throw PanelRequestError(QStringLiteral("商品信息已过期，请退出商店页重新进入"));
    }
    // load fills both maps together, so a price exists whenever the item id does.
    return {.shopItemId = shopIds->value(period),
            .priceFen = m_planPrices.value(planId).value(period, 0)};
}

void ShopCatalogue::rememberTradeNumber(const QString& reference, const QString& tradeNumber) {
    m_tradeNumbers.insert(reference, tradeNumber);
}

QString ShopCatalogue::orderIdFor(const QString& referenceOrId) const {
    // Falls back to the input itself, so an id the order list already uses passes through
    // unchanged.
    return m_tradeNumbers.value(referenceOrId, referenceOrId);
}

void ShopCatalogue::forgetTradeNumber(const QString& reference) {
    m_tradeNumbers.remove(reference);
}

// The shop item and price maps are kept; only the per-account data is dropped.
void ShopCatalogue::forgetTradeNumbers() {
    m_tradeNumbers.clear();
    m_coupons.clear();
}

void ShopCatalogue::rememberCoupon(const QString& reference, const std::optional<QString>& code) {
    // An empty code counts as none and removes any earlier coupon for the reference.
    if (code && !code->isEmpty()) {
        m_coupons.insert(reference, *code);
    } else {
        m_coupons.remove(reference);
    }
}

std::optional<QString> ShopCatalogue::couponFor(const QString& reference) const {
    const auto found = m_coupons.constFind(reference);
    return found == m_coupons.constEnd() ? std::nullopt : std::optional(*found);
}

SubscriptionPeriod ShopCatalogue::detectPeriod(const QString& itemName, qsizetype position) {
    // Tests run on the lower-cased name, in an order that matters: "两年" must come before the bare
    // "年" test, "半年" before it too, and "12个月" before the plain "月" test would take it as monthly.
    const QString name = itemName.toLower();
    const auto has = [&name](const char16_t* text) { return name.contains(QStringView(text)); };
    if (has(u"两年") || has(u"24个月")) {
        return SubscriptionPeriod::twoYearly;
    }
    if (has(u"半年") || has(u"6个月")) {
        return SubscriptionPeriod::halfYearly;
    }
    // A name holding 年 together with 半 or 月 passes on to the later month-count tests.
    if (has(u"年") && !has(u"半") && !has(u"月")) {
        return SubscriptionPeriod::yearly;
    }
    if (has(u"12个月")) {
        return SubscriptionPeriod::yearly;
    }
    if (has(u"季") || has(u"3个月")) {
        return SubscriptionPeriod::quarterly;
    }
    if (has(u"月")) {
        return SubscriptionPeriod::monthly;
    }
    // Unnamed items map by array position: 0 is monthly, up to 4, which is two-yearly; position 5
    // or more is onetime.
    static const SubscriptionPeriod byPosition[] = {
        SubscriptionPeriod::monthly, SubscriptionPeriod::quarterly, SubscriptionPeriod::halfYearly,
        SubscriptionPeriod::yearly,  SubscriptionPeriod::twoYearly,
    };
    return position >= 0 && position < 5 ? byPosition[position] : SubscriptionPeriod::onetime;
}

qint64 ShopCatalogue::parsePriceFen(const QString& text) {
    // Every character except digits and "." is dropped, so "¥12.50元" reads as 12.50 and gives 1250
    // fen, while "1.2.3" fails to read and gives 0.
    QString kept;
    for (const QChar c : text) {
        if ((c >= u'0' && c <= u'9') || c == u'.') {
            kept.append(c);
        }
    }
    // Wrapped as a JSON string so decimalOf's text path, with its trimming and finiteness check,
    // applies.
    const Json asText = toStdString(kept);
    return yuanToFen(&asText);
}

QString ShopCatalogue::orderReference(qint64 planId, SubscriptionPeriod period) {
    return QString::number(planId) + u':' + period.name();
}

}  // namespace veyra
