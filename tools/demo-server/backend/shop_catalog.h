#pragma once

#include "core/json.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace veyra::demo {

struct CatalogItem {
    int64_t id = 0;
    QString name;  // the period as the panel names it
    int64_t priceFen = 0;
    int64_t days = 0;
    bool onSale = true;
};

struct CatalogPlan {
    QString name;
    QStringList description;
    int64_t bandwidthGb = 0;
    int64_t planClass = 0;
    int64_t deviceLimit = 0;
    QList<CatalogItem> items;

    int64_t id() const {
        return items.constFirst().id;
    }  // the panel names a plan by its first item
    int64_t trafficBytes() const { return bandwidthGb << 30; }
};

// The fixed shop of the demo panel: plans with one item per period, and the coupons.
class ShopCatalog {
public:
    static const QList<CatalogPlan>& plans();

    struct Entry {
        const CatalogPlan* plan;
        const CatalogItem* item;
    };
    // The item with that id, on sale or not.
    static std::optional<Entry> findItem(int64_t itemId);
    static const CatalogPlan* findPlan(int64_t planId);

    // The shop answer's "shops" object: "keys", "desc" and "data".
    static Json shopsJson();

    // The discount of a coupon for a plan, or the text of the refusal.
    struct CouponCheck {
        int64_t discountFen = 0;
        QString refusal;  // empty when the coupon applies
    };
    static CouponCheck checkCoupon(const QString& code, int64_t planId);
};

// "12.50" for 1250 fen.
QString yuanText(int64_t fen);

}  // namespace veyra::demo
