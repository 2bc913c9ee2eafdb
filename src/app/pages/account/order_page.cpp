/*
 * Shows the account's orders as a list of OrderCards inside a StateView that switches between
 * loading, error, empty and content. reload fetches through the panel adapter, and only the newest
 * request may update the view. showOrders rebuilds the list from scratch each time and forwards
 * each card's tap as receiptRequested with that card's order.
 */
#include "pages/account/order_page.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/state_view.h"
#include "pages/account/account_format.h"
#include "pages/account/order_card.h"
#include "pages/account/page_header.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/app_container.h"

namespace veyra {

OrderPage::OrderPage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_header(new PageHeader(QStringLiteral("我的订单"), this))
    , m_state(new StateView(this))
    , m_scroll(new QScrollArea)
    , m_list(new QWidget)
    , m_cards(new QVBoxLayout(m_list)) {
    setObjectName(QStringLiteral("orderPage"));
    setAutoFillBackground(true);
    m_refresh = m_header->addAction(QStringLiteral("刷新"), QStringLiteral("refresh"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAccessibleName(QStringLiteral("订单列表"));
    m_list->setObjectName(QStringLiteral("orderList"));
    m_cards->setContentsMargins(16, 8, 16, 24);
    m_cards->setSpacing(8);
    m_scroll->setWidget(m_list);
    m_state->setContent(m_scroll);
    m_state->setEmptyText(QStringLiteral("暂无订单"));
    m_state->setEmptyIcon(QStringLiteral("inbox"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_state, 1);

    connect(m_header, &PageHeader::backRequested, this, &OrderPage::closeRequested);
    connect(m_refresh, &QPushButton::clicked, this, [this] { reload(); });
    connect(m_state, &StateView::retryRequested, this, [this] { reload(); });
    reload();
}

QCoro::Task<> OrderPage::reload() {
    // The page may be destroyed while the fetch is suspended, so the QPointer is checked before
    // any member is touched after the await.
    const QPointer<OrderPage> self(this);
    // Each call takes a new generation number. For example, a refresh started as generation 3
    // discards its result if a retry has since set m_generation to 4.
    const quint64 generation = ++m_generation;
    // Holding the adapter in a local shared_ptr keeps it alive across the await.
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    m_state->showLoading();
    try {
        const QList<Order> orders = co_await adapter->getOrders();
        if (!self || generation != m_generation) {
            co_return;
        }
        showOrders(orders);
    } catch (...) {
        if (!self || generation != m_generation) {
            co_return;
        }
        m_state->showError(ordersErrorText(std::current_exception()));
    }
}

QList<OrderCard*> OrderPage::cards() const {
    return m_list->findChildren<OrderCard*>(Qt::FindDirectChildrenOnly);
}

void OrderPage::showOrders(const QList<Order>& orders) {
    // Everything in the layout is removed, including the trailing stretch from the previous run,
    // whose widget() is null.
    while (QLayoutItem* item = m_cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (orders.isEmpty()) {
        m_state->showEmpty();
        return;
    }
    for (const Order& order : orders) {
        auto* card = new OrderCard(order, m_container.platform().clipboard, m_list);
        // The order is captured by value, so each card reports its own order.
        connect(card, &OrderCard::tapped, this, [this, order] { Q_EMIT receiptRequested(order); });
        m_cards->addWidget(card);
    }
    // The stretch after the cards keeps them packed at the top when the list is shorter than the
    // view.
    m_cards->addStretch(1);
    m_state->showContent();
}

}  // namespace veyra
