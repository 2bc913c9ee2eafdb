/*
 * Tests the orders list, the receipt page and the pending-order banners over the demo session,
 * with faults standing in for failures and odd data. The list is compared with what the panel
 * adapter returns, in the same order. A card click must request a receipt, while the copy row only
 * fills the in-memory clipboard and raises a toast. Receipt cases build orders by hand to check
 * each row for status, shop and time. The banner test shows that only unpaid orders get a banner
 * and that paying goes through a handler that is set later and runs once while busy.
 */
#include <QAbstractButton>
#include <QCoroTimer>

#include "account_fixture.h"
#include "components/state_view.h"
#include "pages/account/copy_id_button.h"
#include "pages/account/invoice_card.h"
#include "pages/account/order_card.h"
#include "pages/account/order_detail_page.h"
#include "pages/account/order_page.h"
#include "pages/account/pending_banner.h"
#include "panel/adapters/panel_adapter.h"
#include "platform/memory/memory_clipboard.h"
#include "support/accessibility.h"
#include "support/coro_test.h"

namespace veyra::account_test {
namespace {

using OrderPageTest = AccountUiTest;

// True once the state view has left loading, whatever state it ended in.
bool loaded(OrderPage* page) {
    return eventually([&] { return page->stateView()->state() != StateView::State::loading; });
}

// The panel's orders are fetched first and then compared card by card with the page.
TEST_F(OrderPageTest, ListsThePanelsOrdersTopupsIncludedWithoutPayOrCancel) {
    const QList<Order> panel = await(m_container->panelAdapterProvider()->getOrders());
    auto* page = show(new OrderPage(*m_container));
    ASSERT_TRUE(loaded(page));
    ASSERT_EQ(page->stateView()->state(), StateView::State::content);

    const QList<OrderCard*> cards = page->cards();
    ASSERT_EQ(cards.size(), panel.size());
    QStringList ids;
    bool topupListed = false;
    for (OrderCard* card : cards) {
        ids.append(card->order().id());
        topupListed = topupListed || card->order().shop() == QStringLiteral("余额充值");
    }
    QStringList panelIds;
    for (const Order& order : panel) {
        panelIds.append(order.id());
    }
    EXPECT_EQ(ids, panelIds);  // in the order received
    EXPECT_TRUE(topupListed);
    // This panel has no request to pay or cancel a listed order.
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        EXPECT_NE(button->text(), QStringLiteral("继续支付"));
        EXPECT_NE(button->text(), QStringLiteral("取消订单"));
    }
    EXPECT_EQ(unnamedControls(page), "");

    // A left click inside the card's top-right area must request the receipt for that card's
    // order.
    QStringList receipts;
    QObject::connect(page, &OrderPage::receiptRequested, page,
                     [&](const Order& chosen) { receipts.append(chosen.id()); });
    QTest::mouseClick(cards.front(), Qt::LeftButton, {}, QPoint(cards.front()->width() - 20, 20));
    EXPECT_EQ(receipts, QStringList{panel.front().id()});
}

// The unavailable fault gives the error state with a message, and retry recovers once the fault is
// cleared. An empty data array then gives the empty state with its own text.
TEST_F(OrderPageTest, AFailedLoadOffersRetryAndAnEmptyListSaysSo) {
    setFault(QStringLiteral("/api/v1/order"), unavailable());
    auto* page = show(new OrderPage(*m_container));
    ASSERT_TRUE(loaded(page));
    EXPECT_EQ(page->stateView()->state(), StateView::State::error);
    EXPECT_FALSE(page->stateView()->errorText().isEmpty());

    m_backend->clearFaults();
    page->stateView()->retryButton()->click();
    ASSERT_TRUE(
        eventually([&] { return page->stateView()->state() == StateView::State::content; }));

    setFault(QStringLiteral("/api/v1/order"), answering(Json{{"ret", 1}, {"data", Json::array()}}));
    page->refreshButton()->click();
    ASSERT_TRUE(eventually([&] { return page->stateView()->state() == StateView::State::empty; }));
    EXPECT_EQ(page->stateView()->emptyText(), QStringLiteral("暂无订单"));
}

// Copying puts the id on the in-memory clipboard and shows exactly one toast.
TEST_F(OrderPageTest, TheCopyRowCopiesTheOrderNumber) {
    auto* page = show(new OrderPage(*m_container));
    ASSERT_TRUE(loaded(page));
    ASSERT_FALSE(page->cards().isEmpty());
    OrderCard* card = page->cards().front();
    int receipts = 0;
    QObject::connect(page, &OrderPage::receiptRequested, page, [&] { ++receipts; });
    card->copyButton()->click();
    EXPECT_EQ(m_platform.clipboard->text(), card->order().id());
    EXPECT_EQ(notices(), QStringList{QStringLiteral("订单号已复制")});
    EXPECT_EQ(receipts, 0);  // copying is not opening the receipt
}

// Fixed id and 4500 fen, so every receipt total reads ¥45.00.
Order order(qint64 status, std::optional<QString> shop, qint64 createdAt) {
    return Order(Order::Fields{QStringLiteral("2f9c41aa07"), std::move(shop),
                               QStringLiteral("一次性"), 4500, status, createdAt});
}

// Status 1 and the unknown 7 count as successful, while 0 and 2 are failures. With no shop, the
// subtitle falls back to 套餐购买, but an empty shop string gives an empty subtitle. The plan row is
// there only when a shop is given. Only a created time of 0 gives a dash, while 1 gets a time.
TEST_F(OrderPageTest, TheReceiptReadsTheOrdersOutcomeKindAndAccount) {
    const struct {
        const char* name;
        Order order;
        const char* outcome;
        const char* subtitle;
        const char* kind;
        std::optional<QString> planRow;
        const char* status;
        bool timeDash;
    } cases[] = {
        {"paid plan", order(1, QStringLiteral("标准套餐 · 季付"), 1709593680), "交易成功",
         "标准套餐 · 季付", "套餐购买", QStringLiteral("标准套餐 · 季付"), "已支付", false},
        {"top-up", order(1, QStringLiteral("余额充值"), 1709593680), "交易成功", "余额充值",
         "余额充值", QStringLiteral("余额充值"), "已支付", false},
        {"unknown status", order(7, std::nullopt, 0), "交易成功", "套餐购买", "套餐购买",
         std::nullopt, "未知", true},
        {"cancelled", order(2, QString(), 0), "交易失败", "", "套餐购买", std::nullopt, "已取消",
         true},
        {"pending", order(0, std::nullopt, 1), "交易失败", "套餐购买", "套餐购买", std::nullopt,
         "待支付", false},
    };
    // The account row must show the signed-in user's email.
    const QString email = m_container->authNotifierProvider().value()->user->email();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* page = show(new OrderDetailPage(*m_container, c.order));
        InvoiceCard* card = page->invoice();
        EXPECT_EQ(card->outcomeText(), QString::fromUtf8(c.outcome));
        EXPECT_EQ(card->subtitleText(), QString::fromUtf8(c.subtitle));
        EXPECT_EQ(card->totalText(), QStringLiteral("¥45.00"));
        EXPECT_EQ(card->rowValue(QStringLiteral("交易类型")), QString::fromUtf8(c.kind));
        EXPECT_EQ(card->rowValue(QStringLiteral("套餐名称")), c.planRow);
        EXPECT_EQ(card->rowValue(QStringLiteral("交易状态")), QString::fromUtf8(c.status));
        EXPECT_EQ(card->rowValue(QStringLiteral("交易时间")) == QStringLiteral("—"), c.timeDash);
        EXPECT_EQ(card->rowValue(QStringLiteral("账户")), email);
        EXPECT_EQ(unnamedControls(page), "");
        card->copyButton()->click();
        EXPECT_EQ(m_platform.clipboard->text(), QStringLiteral("2f9c41aa07"));
        // Each case gets its own page, deleted before the next one is shown.
        delete page;
    }
}

// Of the statuses 1, 0 and 7, only the unpaid 0 gets a banner. The banner is owned here through
// unique_ptr.
TEST_F(OrderPageTest, PendingBannersAreMadeForUnpaidOrdersAndPayOnlyThroughAHandler) {
    const QList<PendingBanner*> banners = makePendingBanners(
        {order(1, std::nullopt, 0), order(0, std::nullopt, 0), order(7, std::nullopt, 0)});
    ASSERT_EQ(banners.size(), 1);
    std::unique_ptr<PendingBanner> banner(banners.front());
    EXPECT_EQ(banner->detailText(), QStringLiteral("套餐 · 一次性 · ¥45.00"));
    banner->setParent(m_window.get());
    banner->show();
    m_window->show();
    // Without a pay handler, the pay button stays hidden.
    EXPECT_FALSE(banner->payButton()->isVisibleTo(m_window.get()));

    QStringList paid;
    // The handler sleeps 300 ms, which keeps the button busy long enough for the second click to
    // be tested.
    banner->setPayHandler([&paid](const Order& unpaid) -> QCoro::Task<> {
        paid.append(unpaid.id());
        co_await QCoro::sleepFor(std::chrono::milliseconds(300));
    });
    EXPECT_TRUE(banner->payButton()->isVisibleTo(m_window.get()));
    EXPECT_EQ(unnamedControls(banner.get()), "");
    banner->payButton()->click();
    banner->payButton()->click();  // busy: not a second payment
    EXPECT_TRUE(banner->payButton()->isBusy());
    ASSERT_TRUE(eventually([&] { return !banner->payButton()->isBusy(); }));
    // Only one payment reached the handler, for the fixed order id.
    EXPECT_EQ(paid, QStringList{QStringLiteral("2f9c41aa07")});
}

}  // namespace
}  // namespace veyra::account_test
