#pragma once

#include "backend/demo_store.h"
#include "backend/shop_catalog.h"

#include <QString>

#include <optional>
#include <vector>

namespace veyra::demo {

// The bought plans of the accounts: which one is in use, which wait in the backpack, and the
// once-a-month switch between them.
class PlanLedger {
public:
    explicit PlanLedger(DemoStore& store) : m_store(store) {}

    DemoPurchase* active(int64_t accountId);
    std::vector<const DemoPurchase*> waiting(int64_t accountId) const;
    std::vector<const DemoPurchase*> bought(int64_t accountId) const;  // newest first
    static bool inForce(const DemoPurchase& purchase, int64_t now);

    // Records the purchase; it goes into use at once when no plan is in force, else it waits.
    DemoPurchase& buy(DemoAccount& account, const CatalogPlan& plan, const CatalogItem& item);

    // Switching is allowed once per calendar month.
    bool canSwitch(const DemoAccount& account) const;
    QString nextSwitchText(const DemoAccount& account) const;
    // Puts the plan in use away (keeping the days and traffic it has left) and brings the
    // waiting purchase into use. Returns the refusal text, empty on success.
    QString switchTo(DemoAccount& account, int64_t purchaseId);

    // What the account's plan looks like to the panel.
    struct PlanState {
        int64_t planClass = 0;
        QString className;
        std::optional<int64_t> expiresAt;
        int64_t transferEnable = 0;
        int64_t deviceLimit = 1;
        std::optional<int64_t> planId;  // the shop's plan of the purchase in use
    };
    PlanState planState(const DemoAccount& account) const;

private:
    void activate(DemoPurchase& purchase, int64_t now);

    DemoStore& m_store;
};

}  // namespace veyra::demo
