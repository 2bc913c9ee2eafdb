/*
 * Keeps each account's bought plans as purchase records in the store's purchase list, read and
 * changed in place. buy renews a same-shop plan that is in force, activates the new purchase when
 * nothing is in force, and otherwise leaves it waiting. switchTo puts the active purchase back
 * with what it has left and brings a waiting one into use. A purchase waits when it is inactive
 * with expiresAt 0; expired ones keep their expiry. Nothing here saves the store.
 */
#include "backend/plan_ledger.h"

#include "backend/shop_catalog.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <limits>

namespace veyra::demo {
namespace {

constexpr int64_t kPlanLedgerDay = 86400;
// The end of a permanent plan in use: later than any now, never shown.
constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();

// Uses the machine's local time zone, so month boundaries for switching follow local midnight.
QDate localDate(int64_t unixSeconds) {
    return QDateTime::fromSecsSinceEpoch(unixSeconds).date();
}

// Compares plan names through the catalogue; a purchase whose item is no longer listed never
// matches.
bool sameShop(const DemoPurchase& purchase, const CatalogPlan& plan) {
    const auto entry = ShopCatalog::findItem(purchase.itemId);
    return entry && entry->plan->name == plan.name;
}

}  // namespace

DemoPurchase* PlanLedger::active(int64_t accountId) {
    for (DemoPurchase& purchase : m_store.state().purchases) {
        if (purchase.accountId == accountId && purchase.active) {
            return &purchase;
        }
    }
    return nullptr;
}

std::vector<const DemoPurchase*> PlanLedger::waiting(int64_t accountId) const {
    std::vector<const DemoPurchase*> result;
    for (const DemoPurchase& purchase : m_store.state().purchases) {
        // Expired purchases are inactive too, but their nonzero expiry keeps them out of this
        // list.
        if (purchase.accountId == accountId && !purchase.active && purchase.expiresAt == 0) {
            result.push_back(&purchase);
        }
    }
    return result;
}

std::vector<const DemoPurchase*> PlanLedger::bought(int64_t accountId) const {
    std::vector<const DemoPurchase*> result;
    for (const DemoPurchase& purchase : m_store.state().purchases) {
        if (purchase.accountId == accountId) {
            result.push_back(&purchase);
        }
    }
    std::reverse(result.begin(), result.end());
    return result;
}

bool PlanLedger::inForce(const DemoPurchase& purchase, int64_t now) {
    return purchase.active && now < purchase.expiresAt;
}

DemoPurchase& PlanLedger::buy(DemoAccount& account, const CatalogPlan& plan,
                              const CatalogItem& item) {
    const int64_t now = DemoStore::now();
    DemoPurchase purchase;
    purchase.id = m_store.nextId();
    purchase.accountId = account.id;
    purchase.itemId = item.id;
    purchase.shopName = toStdString(plan.name + QStringLiteral(" · ") + item.name);
    purchase.planClass = plan.planClass;
    purchase.deviceLimit = plan.deviceLimit;
    purchase.planDays = item.days;
    purchase.planTraffic = plan.trafficBytes();
    purchase.priceFen = item.priceFen;
    purchase.boughtAt = now;

    DemoPurchase* current = active(account.id);
    auto& purchases = m_store.state().purchases;
    // Renewal needs a plan that is in force and of the same shop plan. A different plan bought
    // while one is in force is stored below as waiting.
    if (current != nullptr && inForce(*current, now) && sameShop(*current, plan)) {
        // Buying the plan in use again renews it: its time runs on from its expiry, and the
        // purchase is listed as paid rather than waiting in the backpack.
        current->expiresAt += item.days * kPlanLedgerDay;
        // The renewal record copies the new end. Being inactive with a nonzero expiry, it is
        // neither in use nor waiting. Example: a 30-day item adds 2592000 seconds to the plan in
        // use.
        purchase.activatedAt = now;
        purchase.expiresAt = current->expiresAt;
        purchases.push_back(purchase);
        return purchases.back();
    }
    // A current plan that has run out is retired before the new record is appended; current is not
    // touched after push_back, which can move the records.
    const bool takeOver = current == nullptr || !inForce(*current, now);
    if (takeOver && current != nullptr) {
        current->active = false;  // expired: stays in the order list as such
    }
    purchases.push_back(purchase);
    if (takeOver) {
        activate(purchases.back(), now);
        // A plan that takes over starts with zeroed usage counters.
        account.uploadBytes = 0;
        account.downloadBytes = 0;
    }
    return purchases.back();
}

bool PlanLedger::canSwitch(const DemoAccount& account) const {
    if (account.lastSwitch == 0) {
        return true;
    }
    const QDate last = localDate(account.lastSwitch);
    const QDate today = localDate(DemoStore::now());
    return last.year() != today.year() || last.month() != today.month();
}

QString PlanLedger::nextSwitchText(const DemoAccount& account) const {
    const QDate last = localDate(account.lastSwitch);
    // The next switch is the first day of the month after the last switch, at midnight: a switch
    // on the 31st allows the next one on the following 1st.
    const QDate next = QDate(last.year(), last.month(), 1).addMonths(1);
    return next.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QString PlanLedger::switchTo(DemoAccount& account, int64_t purchaseId) {
    DemoPurchase* target = nullptr;
    // Checks the owner as well as the id, so another account's purchase id is refused as not in
    // the backpack.
    for (DemoPurchase& purchase : m_store.state().purchases) {
        if (purchase.id == purchaseId && purchase.accountId == account.id) {
            target = &purchase;
        }
    }
    if (target == nullptr || target->active || target->expiresAt != 0) {
        return QStringLiteral("该套餐不在背包中");
    }
    if (!canSwitch(account)) {
        return QStringLiteral("本月已切换过套餐，下次可切换时间：") + nextSwitchText(account);
    }
    const int64_t now = DemoStore::now();
    if (DemoPurchase* current = active(account.id)) {
        const bool stillInForce = inForce(*current, now);  // asked before it stops being active
        current->active = false;
        if (stillInForce) {
            // Put away: it waits again with what it has left.
            const int64_t used = account.uploadBytes + account.downloadBytes;
            // Days left round up: 129600 seconds left gives (129600 + 86399) / 86400 = 2 days. A
            // permanent plan keeps its days.
            if (!current->permanent) {
                current->planDays =
                    (current->expiresAt - now + kPlanLedgerDay - 1) / kPlanLedgerDay;
            }
            // Traffic already used comes off its allowance, floored at zero.
            current->planTraffic = std::max<int64_t>(0, current->planTraffic - used);
            current->activatedAt = 0;
            current->expiresAt = 0;
        }
    }
    activate(*target, now);
    account.uploadBytes = 0;
    account.downloadBytes = 0;
    account.lastSwitch = now;
    return {};
}

PlanLedger::PlanState PlanLedger::planState(const DemoAccount& account) const {
    PlanState state;
    state.transferEnable = account.bonusTrafficBytes;
    for (const DemoPurchase& purchase : m_store.state().purchases) {
        if (purchase.accountId != account.id || !purchase.active) {
            continue;
        }
        // An active but expired purchase still reports its name and expiry, with class 0.
        state.planClass = inForce(purchase, DemoStore::now()) ? purchase.planClass : 0;
        state.className = toQString(purchase.shopName);
        state.expiresAt =
            purchase.permanent ? std::nullopt : std::optional<int64_t>(purchase.expiresAt);
        // Bonus traffic is the starting value and each active purchase's traffic adds to it; the
        // other fields take the last active purchase's values.
        state.transferEnable += purchase.planTraffic;
        state.deviceLimit = purchase.deviceLimit;
        if (const auto entry = ShopCatalog::findItem(purchase.itemId)) {
            state.planId = entry->plan->id();
        }
    }
    return state;
}

void PlanLedger::activate(DemoPurchase& purchase, int64_t now) {
    purchase.active = true;
    purchase.activatedAt = now;
    // Permanent plans get kNoEnd; all others run planDays whole days from now.
    purchase.expiresAt = purchase.permanent ? kNoEnd : now + purchase.planDays * kPlanLedgerDay;
}

}  // namespace veyra::demo
