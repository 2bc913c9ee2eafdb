#pragma once

#include <QCoroTask>
#include <QWidget>

#include <functional>

#include "panel/models/order.h"

class QLabel;

namespace veyra {

class AppContainer;
class Button;
class TextLabel;

// The shop's reminder of one unpaid order: "您有 1 个待支付订单" and plan · period · amount.
//
// "去支付" appears only once a pay handler is set. Paying an unpaid order needs a panel request
// that takes an order number (checkout takes a shop item reference), and this panel never lists
// unpaid orders, so nothing sets one yet: the handler is where the payment-method sheet is
// opened for the order when such a request exists.
class PendingBanner : public QWidget {
    Q_OBJECT
public:
    using PayHandler = std::function<QCoro::Task<>(const Order& order)>;

    explicit PendingBanner(Order order, QWidget* parent = nullptr);

    // Shows "去支付", which runs handler with a busy spinner until it completes.
    void setPayHandler(PayHandler handler);

    const Order& order() const { return m_order; }
    QString detailText() const;
    Button* payButton() const { return m_pay; }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> pay();
    void refreshColors();

    Order m_order;
    PayHandler m_payHandler;
    bool m_busy = false;
    QLabel* m_icon;
    TextLabel* m_title;
    TextLabel* m_detail;
    Button* m_pay;
};

// What the shop places above its plans: one banner per order whose status value is 0, in the
// panel's order; an empty list for a panel that lists none. The banners have no parent yet.
QList<PendingBanner*> makePendingBanners(const QList<Order>& orders);

}  // namespace veyra
