/*
 * Records web payments in the store, settles each one once, and takes wallet purchases straight
 * from the balance. Both ways of buying hand the plan to the ledger through deliverPlan, which
 * also credits the inviter. A settled payment either adds its amount to the balance (top-up) or
 * buys the catalogue item it names. Every successful path saves the store before it returns;
 * refusals change nothing.
 */
#include "backend/payment_desk.h"

namespace veyra::demo {
namespace {

constexpr int64_t kCommissionPercent = 10;

// Keeps at most the first two characters before the @, then ***, then the @ and the domain.
// Without an @, only the first two characters and *** remain.
std::string maskedEmail(const std::string& email) {
    const std::size_t at = email.find('@');
    const std::string name = email.substr(0, std::min<std::size_t>(2, at));
    return name + "***" + (at == std::string::npos ? std::string() : email.substr(at));
}

}  // namespace

const DemoPayment& PaymentDesk::open(const DemoAccount& account, const char* kind, int64_t itemId,
                                     int64_t amountFen, const QString& channel) {
    DemoPayment payment;
    payment.id = toStdString(randomHex(12));
    payment.kind = kind;
    payment.accountId = account.id;
    payment.itemId = itemId;
    payment.amountFen = amountFen;
    payment.channel = toStdString(channel);
    payment.createdAt = DemoStore::now();
    m_store.state().payments.push_back(payment);
    m_store.save();
    return m_store.state().payments.back();
}

QString PaymentDesk::complete(const QString& paymentId) {
    DemoPayment* payment = m_store.payment(paymentId);
    if (payment == nullptr) {
        return QStringLiteral("订单不存在");
    }
    // A payment that is already paid reports success without delivering again, so completing it
    // twice has no further effect.
    if (payment->paid) {
        return {};
    }
    DemoAccount* account = m_store.accountById(payment->accountId);
    if (account == nullptr) {
        return QStringLiteral("账户不存在");
    }
    if (payment->kind == "topup") {
        account->balanceFen += payment->amountFen;
    } else {
        const auto entry = ShopCatalog::findItem(payment->itemId);
        if (!entry) {
            return QStringLiteral("商品不存在");
        }
        deliverPlan(*account, *entry->plan, *entry->item, payment->amountFen, payment->id);
    }
    // The payment is marked paid only after delivery has gone through, so a missing account or
    // item leaves it open.
    payment->paid = true;
    m_store.save();
    return {};
}

PaymentDesk::Outcome PaymentDesk::payFromWallet(DemoAccount& account, const CatalogPlan& plan,
                                                const CatalogItem& item, int64_t priceFen) {
    if (account.balanceFen < priceFen) {
        return {false, QStringLiteral("余额不足，请先充值")};
    }
    account.balanceFen -= priceFen;
    // A wallet order gets a fresh random trade number, since no payment record exists for it.
    const bool inUse = deliverPlan(account, plan, item, priceFen, toStdString(randomHex(12)));
    m_store.save();
    return {true, inUse ? QStringLiteral("购买成功，套餐已生效")
                        : QStringLiteral("购买成功，套餐已放入背包")};
}

bool PaymentDesk::deliverPlan(DemoAccount& account, const CatalogPlan& plan,
                              const CatalogItem& item, int64_t paidFen,
                              const std::string& tradeNo) {
    DemoPurchase& purchase = m_ledger.buy(account, plan, item);
    purchase.tradeNo = tradeNo;
    purchase.priceFen = paidFen;
    const bool inUse = purchase.active;
    if (DemoAccount* inviter = m_store.accountById(account.invitedBy)) {
        // Integer arithmetic rounds down: 1999 fen paid gives 199 fen commission.
        const int64_t commission = paidFen * kCommissionPercent / 100;
        inviter->commissionFen += commission;
        inviter->paybacks.push_back({maskedEmail(account.email), commission});
    }
    return inUse;
}

}  // namespace veyra::demo
