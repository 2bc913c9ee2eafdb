/*
 * Drives TicketListPage against the fixture's demo panel. It checks what the list shows for the
 * default ticket, for crafted ticket data, for a failed load and for an empty list, and it checks
 * that a late answer cannot replace a newer one. Tests build the page on m_container and wait for
 * its state view to settle or for cards to appear, then read cards, header, chip texts and
 * notices. setFault swaps the /api/v1/tickets answer before the page loads, and once() limits that
 * swap to the next request, so a retry or refresh gets the default single ticket again.
 */
#include <QLabel>

#include "components/button.h"
#include "pages/account/page_header.h"
#include "pages/tickets/ticket_card.h"
#include "pages/tickets/ticket_list_page.h"
#include "support/accessibility.h"
#include "ticket_fixture.h"

namespace veyra::ticket_test {
namespace {

using TicketListTest = TicketUiTest;

// Collects card titles in the page's card order, so comparing against a list also catches extra or
// reordered cards, not just a missing title.
QStringList titles(const TicketListPage* page) {
    QStringList shown;
    for (const TicketCard* card : page->cards()) {
        shown.append(card->ticket().title());
    }
    return shown;
}

TEST_F(TicketListTest, ShowsTheAccountsTicketsAndOpensOneWhenPressed) {
    auto* page = show(new TicketListPage(*m_container));
    EXPECT_EQ(page->header()->title(), QStringLiteral("工单支持"));
    ASSERT_TRUE(settled(page->stateView()));
    ASSERT_EQ(page->stateView()->state(), StateView::State::content);
    ASSERT_EQ(page->cards().size(), 1);
    const TicketCard* card = page->cards().constFirst();
    EXPECT_EQ(card->ticket().title(), QStringLiteral("如何在多台设备上使用？"));
    EXPECT_EQ(card->statusChip()->text(), QStringLiteral("进行中"));
    // The default demo ticket is dated two days before now, and the card shows only its day, in
    // yyyy-MM-dd form.
    EXPECT_EQ(card->dateText(), QDateTime::currentDateTime().addDays(-2).toString(u"yyyy-MM-dd"));
    EXPECT_FALSE(page->emptyNotice()->isVisible());
    EXPECT_TRUE(page->createButton()->isVisible());
    EXPECT_EQ(page->createButton()->text(), QStringLiteral("提交工单"));
    // An empty result from unnamedControls is the expected outcome: no control on the page was
    // reported as lacking a name.
    EXPECT_EQ(unnamedControls(page), "");

    QList<qint64> opened;
    QObject::connect(page, &TicketListPage::ticketRequested, page,
                     [&](const Ticket& ticket) { opened.append(ticket.id()); });
    // A left click on the card itself is what emits ticketRequested with that card's ticket, and
    // one click must yield exactly one id.
    QTest::mouseClick(page->cards().constFirst(), Qt::LeftButton);
    EXPECT_EQ(opened, QList<qint64>{card->ticket().id()});
}

TEST_F(TicketListTest, CardsShowNoDateWithoutATimeAndGreyForClosedTickets) {
    // The first ticket has no created_at and the open status text, while the second carries a full
    // timestamp and the closed status text, so both branches of the card's date and chip logic are
    // covered.
    setFault(QStringLiteral("/api/v1/tickets"),
             ticketList({{{"id", 11}, {"title", "无时间的工单"}, {"status", "开启"}},
                         {{"id", 12},
                          {"title", "已被客服关闭"},
                          {"status", "关闭"},
                          {"created_at", "2025-03-07 09:05:00"}}}));
    auto* page = show(new TicketListPage(*m_container));
    ASSERT_TRUE(settled(page->stateView()));
    const QList<TicketCard*> cards = page->cards();
    ASSERT_EQ(cards.size(), 2);
    // Without a creation time the date text stays empty rather than falling back to some default.
    EXPECT_EQ(cards[0]->dateText(), QString());
    EXPECT_EQ(cards[0]->statusChip()->text(), QStringLiteral("进行中"));
    // Only the day part of the timestamp survives on the card, and the time of day is dropped.
    EXPECT_EQ(cards[1]->dateText(), QStringLiteral("2025-03-07"));
    EXPECT_EQ(cards[1]->statusChip()->text(), QStringLiteral("已关闭"));
    // The chip's accessible name matches its visible text, so assistive tools announce the same
    // status the eye sees.
    EXPECT_EQ(cards[1]->statusChip()->accessibleName(), QStringLiteral("已关闭"));
}

TEST_F(TicketListTest, AFailureOffersRetryAndShowsTheTextWithoutItsFirstExceptionPrefix) {
    // The panel answers ret 0 with a message holding two "Exception: " prefixes, and once() makes
    // only this first load fail.
    setFault(QStringLiteral("/api/v1/tickets"),
             once(answering(Json{{"ret", 0}, {"msg", "Exception: 出错了 Exception: 详情"}})));
    auto* page = show(new TicketListPage(*m_container));
    ASSERT_TRUE(settled(page->stateView()));
    ASSERT_EQ(page->stateView()->state(), StateView::State::error);
    // Only the leading prefix is removed and the load-failure label is put in front, while the
    // second prefix stays inside the text unchanged.
    EXPECT_EQ(page->stateView()->errorText(), QStringLiteral("加载失败：出错了 Exception: 详情"));
    EXPECT_EQ(unnamedControls(page), "");

    // The retry sends a new request, which gets the default answer because the one-shot fault was
    // already used up.
    page->stateView()->retryButton()->click();
    ASSERT_TRUE(settled(page->stateView()));
    EXPECT_EQ(page->stateView()->state(), StateView::State::content);
    EXPECT_EQ(page->cards().size(), 1);
}

TEST_F(TicketListTest, NoTicketsSaysSoInsideThePullableArea) {
    setFault(QStringLiteral("/api/v1/tickets"), once(ticketList(Json::array())));
    auto* page = show(new TicketListPage(*m_container));
    ASSERT_TRUE(settled(page->stateView()));
    EXPECT_EQ(page->stateView()->state(), StateView::State::content);
    // The empty notice sits inside the refresh area, which stays visible so the user can still
    // pull to reload an empty list.
    EXPECT_TRUE(page->refreshArea()->isVisible());
    EXPECT_TRUE(page->emptyNotice()->isVisible());
    EXPECT_TRUE(page->cards().isEmpty());
    QStringList texts;
    for (const QLabel* label : page->emptyNotice()->findChildren<QLabel*>()) {
        texts.append(label->text());
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("暂无工单")));
    EXPECT_TRUE(texts.contains(QStringLiteral("点击右下角按钮提交新工单")));

    // A pull (here its keyboard form) loads the list again.
    Q_EMIT page->refreshArea()->refreshRequested();
    ASSERT_TRUE(settled(page->stateView()));
    // The fault applied only once, so the refresh gets the default ticket and the empty notice
    // hides again.
    EXPECT_EQ(page->cards().size(), 1);
    EXPECT_FALSE(page->emptyNotice()->isVisible());
}

TEST_F(TicketListTest, AnOlderAnswerNeverOverwritesANewerOne) {
    // The first load is slow and would list a ticket that the newer answer no longer has.
    demo::DemoFault slow =
        once(ticketList({{{"id", 99}, {"title", "过期的列表"}, {"status", "开启"}}}));
    // A 1500 ms delay keeps the first answer in flight while the reload below sends a second
    // request.
    slow.delay = std::chrono::milliseconds(1500);
    setFault(QStringLiteral("/api/v1/tickets"), slow);
    auto* page = show(new TicketListPage(*m_container));
    // The second load finds no fault left, so it answers at once with the default ticket and must
    // win over the slow first answer.
    page->reload();
    ASSERT_TRUE(eventually([&] { return !page->cards().isEmpty(); }));
    EXPECT_EQ(titles(page), QStringList{QStringLiteral("如何在多台设备上使用？")});
    // Waiting 2500 ms outlasts the 1500 ms delay, so the stale answer has arrived by now, yet the
    // titles must still be the newer ones.
    QTest::qWait(2500);
    EXPECT_EQ(titles(page), QStringList{QStringLiteral("如何在多台设备上使用？")});
    EXPECT_EQ(page->stateView()->state(), StateView::State::content);
}

}  // namespace
}  // namespace veyra::ticket_test
