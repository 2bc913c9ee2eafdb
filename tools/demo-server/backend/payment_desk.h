#pragma once

#include "backend/demo_store.h"
#include "backend/plan_ledger.h"
#include "backend/shop_catalog.h"

#include <QString>

namespace veyra::demo {

// Takes the money: wallet purchases at once, web purchases and top-ups once their payment page
// reports them paid. Each paid purchase earns the inviter a commission.
class PaymentDesk {
public:
    PaymentDesk(DemoStore& store, PlanLedger& ledger) : m_store(store), m_ledger(ledger) {}

    // A web payment waiting for its page. kind is "purchase" or "topup".
    const DemoPayment& open(const DemoAccount& account, const char* kind, int64_t itemId,
                            int64_t amountFen, const QString& channel);
    // Marks the payment paid and delivers the plan or the balance; paying again changes nothing.
    // Returns the refusal text, empty on success.
    QString complete(const QString& paymentId);

    struct Outcome {
        bool ok = false;
        QString message;
    };
    // Takes priceFen (the item's price less any coupon) from the balance.
    Outcome payFromWallet(DemoAccount& account, const CatalogPlan& plan, const CatalogItem& item,
                          int64_t priceFen);

private:
    // Returns whether the plan went into use at once. The order is listed under tradeNo.
    bool deliverPlan(DemoAccount& account, const CatalogPlan& plan, const CatalogItem& item,
                     int64_t paidFen, const std::string& tradeNo);

    DemoStore& m_store;
    PlanLedger& m_ledger;
};

}  // namespace veyra::demo
