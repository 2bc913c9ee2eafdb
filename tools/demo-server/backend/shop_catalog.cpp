#include "backend/shop_catalog.h"

namespace veyra::demo {
namespace {

// The panel reports an account's plan by its level ("class"), and a client finds the plan in the
// shop by that number against each plan's first item id; so each plan's level here is its first
// item's id, and "续费" on the home screen finds the plan in use.
QList<CatalogPlan> buildPlans() {
    const auto item = [](int64_t id, const char* name, int64_t fen, int64_t days) {
        return CatalogItem{id, QString::fromUtf8(name), fen, days, true};
    };
    CatalogPlan basic{QStringLiteral("基础套餐"),
                      {QStringLiteral("每月 100 GB 高速流量"),
                       QStringLiteral("支持 2 台设备同时在线"), QStringLiteral("全部基础节点")},
                      100,
                      101,
                      2,
                      {item(101, "月付", 1500, 30), item(102, "季付", 4200, 90),
                       item(103, "半年付", 8000, 180), item(104, "年付", 15000, 365)}};
    CatalogPlan standard{
        QStringLiteral("标准套餐"),
        {QStringLiteral("每月 300 GB 高速流量"), QStringLiteral("支持 5 台设备同时在线"),
         QStringLiteral("全部节点，含流媒体解锁")},
        300,
        201,
        5,
        {item(201, "月付", 2500, 30), item(202, "季付", 7000, 90), item(203, "半年付", 13500, 180),
         item(204, "年付", 26000, 365), item(205, "两年付", 48000, 730)}};
    CatalogPlan premium{
        QStringLiteral("高级套餐"),
        {QStringLiteral("每月 1000 GB 高速流量"), QStringLiteral("支持 10 台设备同时在线"),
         QStringLiteral("专线节点，低延迟")},
        1000,
        301,
        10,
        {item(301, "月付", 4500, 30), item(302, "年付", 45000, 365)}};
    // Listed by the panel but not for sale: a client skips it.
    CatalogPlan retired{QStringLiteral("旧版套餐"),
                        {QStringLiteral("已停售")},
                        50,
                        401,
                        1,
                        {CatalogItem{401, QStringLiteral("月付"), 1000, 30, false}}};
    // Sold yearly only, counted in terabytes, with an emoji before its name and feature lines
    // that carry a key and a value.
    CatalogPlan rocket{
        QStringLiteral("🚀 极速年卡"),
        {QStringLiteral("节点数量：30个"), QStringLiteral("会员等级：vip3"),
         QStringLiteral("全球专线，晚高峰不降速"), QStringLiteral("支持 8 台设备同时在线")},
        2048,
        501,
        8,
        {item(501, "年付", 19800, 365)}};
    // No traffic cap and no device limit; its quarter saves exactly 4 %.
    CatalogPlan unlimited{
        QStringLiteral("无限畅享"),
        {QStringLiteral("流量不设上限"), QStringLiteral("设备数量不限")},
        0,
        601,
        0,
        {item(601, "月付", 5000, 30), item(602, "季付", 14400, 90), item(603, "年付", 48000, 365)}};
    return {basic, standard, premium, retired, rocket, unlimited};
}

}  // namespace

QString yuanText(int64_t fen) {
    return QString::number(static_cast<double>(fen) / 100.0, 'f', 2);
}

const QList<CatalogPlan>& ShopCatalog::plans() {
    static const QList<CatalogPlan> plans = buildPlans();
    return plans;
}

std::optional<ShopCatalog::Entry> ShopCatalog::findItem(int64_t itemId) {
    for (const CatalogPlan& plan : plans()) {
        for (const CatalogItem& item : plan.items) {
            if (item.id == itemId) {
                return Entry{&plan, &item};
            }
        }
    }
    return std::nullopt;
}

const CatalogPlan* ShopCatalog::findPlan(int64_t planId) {
    for (const CatalogPlan& plan : plans()) {
        if (plan.id() == planId) {
            return &plan;
        }
    }
    return nullptr;
}

Json ShopCatalog::shopsJson() {
    Json keys = Json::array();
    Json desc = Json::array();
    Json data = Json::object();
    for (const CatalogPlan& plan : plans()) {
        keys.push_back(toStdString(plan.name));
        Json lines = Json::array();
        for (const QString& line : plan.description) {
            lines.push_back(toStdString(line));
        }
        desc.push_back(lines);
        Json items = Json::array();
        for (const CatalogItem& item : plan.items) {
            Json entry = {{"id", item.id},
                          {"status", item.onSale ? 1 : 0},
                          {"price", toStdString(yuanText(item.priceFen))},
                          {"name", toStdString(item.name)}};
            if (items.empty()) {
                entry["content"] = {{"bandwidth", plan.bandwidthGb},
                                    {"class", plan.planClass},
                                    {"class_expire", item.days}};
            }
            items.push_back(entry);
        }
        data[toStdString(plan.name)] = items;
    }
    return {{"keys", keys}, {"desc", desc}, {"data", data}};
}

ShopCatalog::CouponCheck ShopCatalog::checkCoupon(const QString& code, int64_t planId) {
    const QString normalized = code.trimmed().toUpper();
    if (normalized == QLatin1String("VEYRA10")) {
        return {1000, {}};
    }
    if (normalized == QLatin1String("WELCOME")) {
        return {300, {}};
    }
    // Worth more than any price: the purchase becomes free, never a credit.
    if (normalized == QLatin1String("BIGGIFT")) {
        return {50000, {}};
    }
    if (normalized == QLatin1String("PRO20")) {
        const CatalogPlan* premium = &plans()[2];
        if (planId != premium->id()) {
            return {0, QStringLiteral("此优惠码仅适用于") + premium->name};
        }
        return {2000, {}};
    }
    return {0, QStringLiteral("优惠码无效或已过期")};
}

}  // namespace veyra::demo
