#pragma once

#include <QCoroTask>
#include <QList>
#include <QWidget>

#include "panel/models/order.h"

class QScrollArea;
class QVBoxLayout;

namespace veyra {

class AppContainer;
class Button;
class OrderCard;
class PageHeader;
class StateView;

// "我的订单": the account's orders as cards, newest as the panel sends them. Fetched when the page
// opens, on "刷新" and on "重试"; nothing is kept once the page goes.
class OrderPage : public QWidget {
    Q_OBJECT
public:
    explicit OrderPage(AppContainer& container, QWidget* parent = nullptr);

    // Fetches the list again; a result that arrives after a newer request started is dropped.
    QCoro::Task<> reload();

    PageHeader* header() const { return m_header; }
    Button* refreshButton() const { return m_refresh; }
    StateView* stateView() const { return m_state; }
    QList<OrderCard*> cards() const;

Q_SIGNALS:
    void closeRequested();
    void receiptRequested(const veyra::Order& order);

private:
    void showOrders(const QList<Order>& orders);

    AppContainer& m_container;
    PageHeader* m_header;
    Button* m_refresh;
    StateView* m_state;
    QScrollArea* m_scroll;
    QWidget* m_list;
    QVBoxLayout* m_cards;
    quint64 m_generation = 0;
};

}  // namespace veyra
