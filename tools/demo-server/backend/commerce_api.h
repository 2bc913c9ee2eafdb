#pragma once

#include "backend/panel_context.h"
#include "backend/panel_router.h"
#include "backend/shop_catalog.h"

namespace veyra::demo {

// The shop, coupons, wallet and web purchases, top-up, the order list and the backpack.
class CommerceApi {
public:
    explicit CommerceApi(PanelContext& context) : m_context(context) {}

    void addRoutes(PanelRouter& router);

private:
    // What a purchase costs after the coupon in its body ("shopcoupon"), or why it is refused.
    struct ChargedPrice {
        int64_t fen = 0;
        QString refusal;
    };
    static ChargedPrice chargedPrice(const PanelCall& call, const CatalogPlan& plan,
                                     const CatalogItem& item);
    PanelAnswer coupon(const PanelCall& call) const;
    PanelAnswer webPurchase(const PanelCall& call, const DemoAccount& account);
    PanelAnswer walletPurchase(const PanelCall& call, DemoAccount& account);
    PanelAnswer topup(const PanelCall& call, const DemoAccount& account);
    PanelAnswer orders(const DemoAccount& account) const;
    PanelAnswer backpack(const DemoAccount& account) const;
    PanelAnswer activate(const PanelCall& call, DemoAccount& account);
    Json backpackItem(const DemoPurchase& purchase, const DemoAccount& account) const;
    QString paymentPageUrl(const DemoPayment& payment) const;

    PanelContext& m_context;
};

}  // namespace veyra::demo
