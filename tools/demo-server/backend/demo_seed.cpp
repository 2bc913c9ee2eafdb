#include "backend/demo_seed.h"

#include "backend/demo_store.h"
#include "backend/plan_ledger.h"
#include "backend/shop_catalog.h"
#include "backend/state_files.h"
#include "backend/support_api.h"

namespace veyra::demo {
namespace {

constexpr int64_t kDay = 86400;

// Buys an item as if it had happened daysAgo days ago.
void backdatedPurchase(PlanLedger& ledger, DemoAccount& account, int64_t itemId, int64_t daysAgo) {
    const auto entry = ShopCatalog::findItem(itemId);
    DemoPurchase& purchase = ledger.buy(account, *entry->plan, *entry->item);
    const int64_t shift = daysAgo * kDay;
    purchase.boughtAt -= shift;
    if (purchase.active) {
        purchase.activatedAt -= shift;
        purchase.expiresAt -= shift;
    }
}

}  // namespace

void seedDemoState(DemoStore& store, PlanLedger& ledger, const DemoSecrets& secrets) {
    const int64_t demoId = store.createAccount(secrets.demoEmail, secrets.demoPassword, 0).id;
    const QString friendPassword = randomHex(16);  // the friends never sign in
    store.createAccount(QStringLiteral("friend.one@veyra.test"), friendPassword, demoId);
    store.createAccount(QStringLiteral("friend.two@veyra.test"), friendPassword, demoId);

    DemoAccount& demo = *store.accountById(demoId);
    backdatedPurchase(ledger, demo, 101, 100);  // expired long ago
    backdatedPurchase(ledger, demo, 202, 20);   // in use: 70 of 90 days left
    backdatedPurchase(ledger, demo, 101, 5);    // waiting in the backpack
    // A gift that never runs out, waiting in the backpack, and a paid top-up in the order list.
    DemoPurchase gift;
    gift.id = store.nextId();
    gift.accountId = demoId;
    gift.shopName = "永久体验包 · 赠送";
    gift.planClass = 1;
    gift.deviceLimit = 2;
    gift.planTraffic = int64_t{50} << 30;
    gift.boughtAt = DemoStore::now() - 3 * kDay;
    gift.permanent = true;
    store.state().purchases.push_back(gift);
    DemoPayment topup;
    topup.id = toStdString(randomHex(12));
    topup.kind = "topup";
    topup.accountId = demoId;
    topup.amountFen = 5000;
    topup.channel = "alipay";
    topup.paid = true;
    topup.createdAt = DemoStore::now() - 2 * kDay;
    store.state().payments.push_back(topup);
    demo.balanceFen = 10000;
    demo.commissionFen = 700;
    demo.paybacks = {{"fr***@veyra.test", 250}, {"fr***@veyra.test", 450}};
    demo.uploadBytes = int64_t{3} << 30;
    demo.downloadBytes = int64_t{42} << 30;

    DemoTicket ticket;
    ticket.id = store.nextId();
    ticket.accountId = demoId;
    ticket.title = "如何在多台设备上使用？";
    ticket.createdAt = DemoStore::now() - 2 * kDay;
    ticket.messages.push_back({store.nextId(), demoId,
                               "我想在手机和电脑上同时使用，需要购买两个套餐吗？",
                               ticket.createdAt});
    ticket.messages.push_back({store.nextId(), SupportApi::kStaffUserId,
                               "您好，标准套餐支持 5 台设备同时在线，无需重复购买。",
                               ticket.createdAt + 3600});
    // Markup in a message is the staff's text, not formatting: the app shows it as written.
    ticket.messages.push_back({store.nextId(), SupportApi::kStaffUserId,
                               "更多说明：<b>粗体</b> <a href=\"https://example.com\">链接</a>",
                               ticket.createdAt + 7200});
    store.state().tickets.push_back(ticket);
    store.save();
}

}  // namespace veyra::demo
