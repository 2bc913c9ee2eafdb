#pragma once

#include "core/json.h"
#include "panel/models/plan.h"
#include "panel/models/subscription_period.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace veyra {

// The shop as the panel last listed it: for each plan and billing period, which shop item to
// buy and at what price, the coupon accepted for each order reference and the trade numbers the
// panel gave web purchases. Loading the shop fills it; a purchase reads it.
class ShopCatalogue {
public:
    // The shop item an order reference buys, and its price in fen.
    struct Purchase {
        qint64 shopItemId = 0;
        qint64 priceFen = 0;
    };

    // Replaces the catalogue with the panel's shop answer (an envelope holding "shops") and
    // returns its plans with at least one item on sale, in the panel's order. Throws
    // PanelFormatError when "shops" or its "data" is not an object or a part has the wrong kind.
    QList<Plan> load(const Json& answer);

    // "plan:period" buys the item remembered for that plan and period (an unknown period name
    // means monthly); a plain decimal id buys that item at price 0. Throws NumberFormatError for
    // a malformed reference and PanelRequestError when the last loaded shop did not list it.
    Purchase purchaseFor(const QString& reference) const;

    // The order list names web purchases by trade number, while the payment screens poll with
    // the order reference.
    void rememberTradeNumber(const QString& reference, const QString& tradeNumber);
    // The trade number a purchase under this reference got, else the id as given.
    QString orderIdFor(const QString& referenceOrId) const;
    // A new purchase of the reference starts: an earlier attempt's trade number must not
    // confirm it.
    void forgetTradeNumber(const QString& reference);
    // Drops the trade numbers and coupons, which belong to the account that signed out.
    void forgetTradeNumbers();

    // The coupon the order under this reference was created with; none clears it.
    void rememberCoupon(const QString& reference, const std::optional<QString>& code);
    std::optional<QString> couponFor(const QString& reference) const;

    const QMap<qint64, QMap<SubscriptionPeriod, qint64>>& planShopIds() const {
        return m_planShopIds;
    }
    // In fen.
    const QMap<qint64, QMap<SubscriptionPeriod, qint64>>& planPrices() const {
        return m_planPrices;
    }

    // The billing period an item's name names, else the one its position implies.
    static SubscriptionPeriod detectPeriod(const QString& itemName, qsizetype position);
    // Only the digits and "." of the text, read as yuan, in fen; unreadable → 0.
    static qint64 parsePriceFen(const QString& text);
    // The plan id in decimal, ":", and the period's member name ("12:monthly").
    static QString orderReference(qint64 planId, SubscriptionPeriod period);

private:
    QMap<qint64, QMap<SubscriptionPeriod, qint64>> m_planShopIds;
    QMap<qint64, QMap<SubscriptionPeriod, qint64>> m_planPrices;
    QMap<QString, QString> m_tradeNumbers;
    QMap<QString, QString> m_coupons;
};

}  // namespace veyra
