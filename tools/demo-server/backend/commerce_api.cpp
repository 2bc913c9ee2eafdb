/*
 * Serves the shop routes of the panel. Each handler reads a PanelCall and checks items through
 * ShopCatalog. It then takes one of three paths: it opens a pending payment with PaymentDesk for a
 * web purchase or a top-up, it pays straight from the wallet, or it reads bought plans from
 * PlanLedger and paid top-ups from the store. Prices stay integer fen until they are written into
 * JSON. chargedPrice is shared by both purchase routes, so a coupon is checked the same way
 * whether the order is paid on the payment page or from the wallet.
 */
#include "backend/commerce_api.h"

#include "backend/demo_store.h"
#include "backend/payment_desk.h"
#include "backend/plan_ledger.h"
#include "backend/shop_catalog.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace veyra::demo {
namespace {

// Upper bound, in yuan, for one top-up; topup refuses any amount above it.
constexpr double kMaximumTopupYuan = 10000.0;

// The payment channels a web purchase accepts; any other "type" is refused before an order is
// opened.
bool knownChannel(const QString& channel) {
    return channel == QLatin1String("alipay") || channel == QLatin1String("wechat") ||
           channel == QLatin1String("default");
}

// Converts integer fen to yuan for JSON, e.g. 1999 becomes 19.99.
double yuan(int64_t fen) {
    return static_cast<double>(fen) / 100.0;
}

}  // namespace

// Registers every commerce route on the shared router; the handlers that dereference the account
// pointer receive the signed-in account from the router.
void CommerceApi::addRoutes(PanelRouter& router) {
    router.add("GET", QStringLiteral("/api/v1/shop"), true, [](const PanelCall&, DemoAccount*) {
        Json body = succeeded(QStringLiteral("获取成功"));
        body["shops"] = ShopCatalog::shopsJson();
        return PanelAnswer{200, body};
    });
    router.add("GET", QStringLiteral("/api/v1/coupon"), true,
               [this](const PanelCall& call, DemoAccount*) { return coupon(call); });
    router.add("POST", QStringLiteral("/api/v1/bob/payment/purchase"), true,
               [this](const PanelCall& call, DemoAccount* account) {
                   return webPurchase(call, *account);
               });
    router.add("POST", QStringLiteral("/api/v1/bob/payment/wallet"), true,
               [this](const PanelCall& call, DemoAccount* account) {
                   return walletPurchase(call, *account);
               });
    router.add(
        "POST", QStringLiteral("/api/v1/bob/payment/topup"), true,
        [this](const PanelCall& call, DemoAccount* account) { return topup(call, *account); });
    router.add("GET", QStringLiteral("/api/v1/order"), true,
               [this](const PanelCall&, DemoAccount* account) { return orders(*account); });
    router.add("GET", QStringLiteral("/api/v1/backpack"), true,
               [this](const PanelCall&, DemoAccount* account) { return backpack(*account); });
    router.add(
        "POST", QStringLiteral("/api/v1/backpack/activate"), true,
        [this](const PanelCall& call, DemoAccount* account) { return activate(call, *account); });
}

// Answers a coupon preview for one plan without opening an order; the discount it reports is the
// raw coupon value, not capped by the item price as chargedPrice does.
PanelAnswer CommerceApi::coupon(const PanelCall& call) const {
    const QString code =
        call.query.queryItemValue(QStringLiteral("shopcoupon"), QUrl::FullyDecoded);
    bool ok = false;
    // The plan id must parse as an integer and name a catalog plan before the coupon is looked at,
    // so an unknown plan is refused with the item message rather than a coupon refusal.
    const int64_t planId = call.query.queryItemValue(QStringLiteral("shopid")).toLongLong(&ok);
    if (!ok || ShopCatalog::findPlan(planId) == nullptr) {
        return refused(QStringLiteral("商品不存在"));
    }
    const ShopCatalog::CouponCheck check = ShopCatalog::checkCoupon(code, planId);
    if (!check.refusal.isEmpty()) {
        return refused(check.refusal);
    }
    Json body = succeeded(QStringLiteral("优惠码可用"));
    body["data"] = {{"code", toStdString(code)}, {"coupon_price", yuan(check.discountFen)}};
    return {200, body};
}

// With no coupon the item's full price is charged. A coupon is checked against the plan, not the
// item, so one coupon covers every item of that plan.
CommerceApi::ChargedPrice CommerceApi::chargedPrice(const PanelCall& call, const CatalogPlan& plan,
                                                    const CatalogItem& item) {
    const QString code = call.text("shopcoupon").trimmed();
    if (code.isEmpty()) {
        return {item.priceFen, {}};
    }
    // A refused coupon yields fen 0 with the refusal text; callers must check refusal before using
    // fen.
    const ShopCatalog::CouponCheck check = ShopCatalog::checkCoupon(code, plan.id());
    if (!check.refusal.isEmpty()) {
        return {0, check.refusal};
    }
    // A coupon worth more than the item makes it free, never a credit.
    return {std::max<int64_t>(0, item.priceFen - std::min(check.discountFen, item.priceFen)), {}};
}

PanelAnswer CommerceApi::webPurchase(const PanelCall& call, const DemoAccount& account) {
    // A missing or non-integer shopid is looked up as 0. An item that is not on sale is refused
    // the same way as an unknown one.
    const auto entry = ShopCatalog::findItem(call.integer("shopid").value_or(0));
    if (!entry || !entry->item->onSale) {
        return refused(QStringLiteral("商品不存在或已下架"));
    }
    const QString channel = call.text("type");
    if (!knownChannel(channel)) {
        return refused(QStringLiteral("不支持的支付方式"));
    }
    const ChargedPrice charged = chargedPrice(call, *entry->plan, *entry->item);
    if (!charged.refusal.isEmpty()) {
        return refused(charged.refusal);
    }
    // Only opens the order at the coupon-adjusted price; the client is sent to the payment page in
    // url to pay it.
    const DemoPayment& payment =
        m_context.payments.open(account, "purchase", entry->item->id, charged.fen, channel);
    Json body = succeeded(QStringLiteral("订单已创建，请在支付页面完成付款"));
    body["url"] = toStdString(paymentPageUrl(payment));
    // The order list names the paid order by this number, so the client can look it up.
    body["trade_no"] = payment.id;
    return {200, body};
}

PanelAnswer CommerceApi::walletPurchase(const PanelCall& call, DemoAccount& account) {
    const auto entry = ShopCatalog::findItem(call.integer("shopid").value_or(0));
    if (!entry || !entry->item->onSale) {
        return refused(QStringLiteral("商品不存在或已下架"));
    }
    const ChargedPrice charged = chargedPrice(call, *entry->plan, *entry->item);
    if (!charged.refusal.isEmpty()) {
        return refused(charged.refusal);
    }
    // Unlike webPurchase, the wallet path pays at once, and PaymentDesk decides success and the
    // message shown on either outcome.
    const PaymentDesk::Outcome outcome =
        m_context.payments.payFromWallet(account, *entry->plan, *entry->item, charged.fen);
    if (!outcome.ok) {
        return refused(outcome.message);
    }
    return {200, succeeded(outcome.message)};
}

PanelAnswer CommerceApi::topup(const PanelCall& call, const DemoAccount& account) {
    const std::optional<double> amount = call.number("amount");
    // Rejects NaN, infinity, zero, negatives and anything above the cap before the amount is
    // converted to fen.
    if (!amount || !std::isfinite(*amount) || *amount <= 0 || *amount > kMaximumTopupYuan) {
        return refused(QStringLiteral("充值金额无效（0.01 至 10000 元）"));
    }
    // Rounds to whole fen, e.g. 19.99 becomes 1999; 0.004 rounds to 0 and is then refused below.
    const auto fen = static_cast<int64_t>(std::llround(*amount * 100.0));
    if (fen < 1) {
        return refused(QStringLiteral("充值金额无效（0.01 至 10000 元）"));
    }
    const QString channel = call.text("type");
    if (channel.isEmpty()) {
        return refused(QStringLiteral("请选择支付方式"));
    }
    // A top-up order carries item id 0 and the rounded fen amount.
    const DemoPayment& payment = m_context.payments.open(account, "topup", 0, fen, channel);
    Json body = succeeded(QStringLiteral("充值订单已创建"));
    body["url"] = toStdString(paymentPageUrl(payment));
    return {200, body};
}

// Merges two sources into one list: plans from the ledger and top-ups from the store, each paired
// with its timestamp for sorting.
PanelAnswer CommerceApi::orders(const DemoAccount& account) const {
    const int64_t now = DemoStore::now();
    // Bought plans and paid top-ups, newest first.
    std::vector<std::pair<int64_t, Json>> entries;
    for (const DemoPurchase* purchase : m_context.ledger.bought(account.id)) {
        // Permanent purchases and those with no expiry time (0) never show as expired.
        const bool expired =
            !purchase->permanent && purchase->expiresAt != 0 && purchase->expiresAt <= now;
        // The trade number is shown when the purchase has one, so the id matches the trade_no
        // returned by webPurchase; otherwise the purchase id is used.
        const Json id = purchase->tradeNo.empty() ? Json(purchase->id) : Json(purchase->tradeNo);
        entries.emplace_back(
            purchase->boughtAt,
            Json{{"id", id},
                 {"shop", purchase->shopName},
                 {"total", toStdString(yuanText(purchase->priceFen))},
                 {"status", expired ? "expired" : "active"},
                 {"datetime", toStdString(localDateTimeText(purchase->boughtAt))}});
    }
    for (const DemoPayment& payment : m_context.store.state().payments) {
        // Only this account's top-ups that were actually paid are listed; pending and purchase
        // payments are skipped.
        if (payment.accountId != account.id || payment.kind != "topup" || !payment.paid) {
            continue;
        }
        entries.emplace_back(payment.createdAt,
                             Json{{"id", payment.id},
                                  {"shop", "余额充值"},
                                  {"total", toStdString(yuanText(payment.amountFen))},
                                  {"status", "active"},
                                  {"datetime", toStdString(localDateTimeText(payment.createdAt))}});
    }
    // Sorts newest first. stable_sort keeps equal timestamps in insertion order, so a purchase
    // stays ahead of a top-up made in the same second.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    Json list = Json::array();
    for (auto& entry : entries) {
        list.push_back(std::move(entry.second));
    }
    Json body = succeeded(QStringLiteral("获取成功"));
    body["data"] = list;
    return {200, body};
}

// Builds one backpack entry. Expiry and traffic fields are added only for the active purchase, so
// standby entries carry just the catalog facts.
Json CommerceApi::backpackItem(const DemoPurchase& purchase, const DemoAccount& account) const {
    Json item = {{"id", purchase.id},
                 {"shop_name", purchase.shopName},
                 {"plan_days", purchase.planDays},
                 {"plan_traffic", purchase.planTraffic},
                 {"datetime", toStdString(localDateTimeText(purchase.boughtAt))},
                 {"status", purchase.active ? "active" : "standby"},
                 {"price", yuan(purchase.priceFen)},
                 {"plan_class", purchase.planClass}};
    if (purchase.active && !purchase.permanent) {
        const int64_t left = std::max<int64_t>(0, purchase.expiresAt - DemoStore::now());
        item["class_expire"] = toStdString(localDateTimeText(purchase.expiresAt));
        // Rounds remaining seconds up to whole days: 1 second gives 1, 86400 gives 1, 86401 gives
        // 2, and an expired plan gives 0.
        item["remaining_days"] = (left + 86399) / 86400;
    }
    if (purchase.active) {
        // Traffic allowance comes from the ledger's plan state, and used traffic is the account's
        // upload plus download bytes.
        item["transfer_enable"] = m_context.ledger.planState(account).transferEnable;
        item["used_traffic"] = account.uploadBytes + account.downloadBytes;
        item["activated_at"] = toStdString(localDateTimeText(purchase.activatedAt));
    }
    return item;
}

PanelAnswer CommerceApi::backpack(const DemoAccount& account) const {
    Json body = succeeded(QStringLiteral("获取成功"));
    // With no active purchase "active" is JSON null, while the standby list may still hold waiting
    // purchases.
    const DemoPurchase* active = m_context.ledger.active(account.id);
    body["active"] = active != nullptr ? backpackItem(*active, account) : Json(nullptr);
    Json standby = Json::array();
    for (const DemoPurchase* purchase : m_context.ledger.waiting(account.id)) {
        standby.push_back(backpackItem(*purchase, account));
    }
    body["standby"] = standby;
    const bool canSwitch = m_context.ledger.canSwitch(account);
    body["can_switch"] = canSwitch;
    // next_switch explains when switching becomes possible, and it is null whenever switching is
    // allowed now.
    body["next_switch"] =
        canSwitch ? Json(nullptr) : Json(toStdString(m_context.ledger.nextSwitchText(account)));
    return {200, body};
}

PanelAnswer CommerceApi::activate(const PanelCall& call, DemoAccount& account) {
    const std::optional<int64_t> id = call.integer("bought_id");
    if (!id) {
        return refused(QStringLiteral("缺少 bought_id"));
    }
    // switchTo returns an empty string on success and a refusal text otherwise.
    if (const QString refusal = m_context.ledger.switchTo(account, *id); !refusal.isEmpty()) {
        return refused(refusal);
    }
    // Saves only after a successful switch, so a refused switch leaves the state file untouched.
    m_context.store.save();
    return {200, succeeded(QStringLiteral("切换成功，新套餐已生效"))};
}

QString CommerceApi::paymentPageUrl(const DemoPayment& payment) const {
    return m_context.panelBaseUrl + QStringLiteral("/pay/") + toQString(payment.id);
}

}  // namespace veyra::demo
