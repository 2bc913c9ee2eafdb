/*
 * Checks TicketDetailPage on the demo account's seeded ticket. The conversation renders oldest
 * first, with user and staff bubbles on opposite sides and markup shown as plain text. A reply is
 * trimmed, empties the field and reloads the page to five bubbles scrolled to the end. A reply
 * that solves the ticket closes it and hides the reply bar. A blank reply is dropped silently,
 * while a refused one keeps its text. A failed load offers retry, after which an empty closed
 * ticket shows the empty notice.
 */
#include "pages/tickets/ticket_detail_page.h"
#include "components/button.h"
#include "components/text_label.h"
#include "pages/tickets/ticket_bubble.h"
#include "pages/tickets/ticket_card.h"
#include "support/accessibility.h"
#include "ticket_fixture.h"

namespace veyra::ticket_test {
namespace {

class TicketDetailTest : public TicketUiTest {
protected:
    // Shows the page for the first ticket the panel lists and waits until loading ends. Callers
    // assert content or error themselves.
    TicketDetailPage* openSeeded() {
        auto* page = show(new TicketDetailPage(*m_container, seededTicket()));
        EXPECT_TRUE(settled(page->stateView()));
        return page;
    }

    // Types the reply and sends it; true once the field has been emptied for a sent reply.
    static void send(TicketDetailPage* page, const QString& text) {
        // The text is set whole rather than typed, so no key handling runs before the click.
        page->replyField()->setPlainText(text);
        page->sendButton()->click();
    }
};

TEST_F(TicketDetailTest, TheConversationReadsDownToTheNewestAndShowsMarkupAsWritten) {
    TicketDetailPage* page = openSeeded();
    ASSERT_EQ(page->stateView()->state(), StateView::State::content);
    EXPECT_EQ(page->titleText(), QStringLiteral("如何在多台设备上使用？"));
    EXPECT_EQ(page->statusChip()->text(), QStringLiteral("进行中"));
    EXPECT_TRUE(page->replyBar()->isVisible());
    EXPECT_EQ(page->replyField()->placeholderText(), QStringLiteral("输入回复内容…"));

    const QList<TicketBubble*> bubbles = page->bubbles();
    // The seeded conversation holds three messages.
    ASSERT_EQ(bubbles.size(), 3);
    // Oldest at the top: the user's question, then the staff's answers.
    EXPECT_FALSE(bubbles[0]->message().isAdmin());
    EXPECT_TRUE(bubbles[0]->message().content().startsWith(u"我想在手机和电脑上"));
    EXPECT_TRUE(bubbles[2]->message().isAdmin());
    EXPECT_LT(bubbles[0]->y(), bubbles[2]->y());
    // The user's bubble stands at the right, the staff's at the left.
    EXPECT_GT(bubbles[0]->textLabel()->mapTo(page, QPoint()).x(), page->width() / 3);
    EXPECT_LT(bubbles[1]->textLabel()->mapTo(page, QPoint()).x(), page->width() / 3);
    EXPECT_FALSE(bubbles[0]->timeText().isEmpty());

    const TextLabel* markup = bubbles[2]->textLabel();
    // The raw tags must come through unchanged. With plain text format and external links off,
    // they are neither rendered nor clickable.
    EXPECT_EQ(markup->text(),
              QStringLiteral("更多说明：<b>粗体</b> <a href=\"https://example.com\">链接</a>"));
    EXPECT_EQ(markup->textFormat(), Qt::PlainText);
    EXPECT_FALSE(markup->openExternalLinks());
    EXPECT_EQ(unnamedControls(page), "");
}

TEST_F(TicketDetailTest, AReplyEmptiesTheFieldReloadsAndEndsScrolledToTheNewest) {
    TicketDetailPage* page = openSeeded();
    // Long enough that the conversation no longer fits.
    QStringList lines;
    // Fourteen lines joined by newlines make the reply taller than the message area.
    for (int i = 1; i <= 14; ++i) {
        lines.append(QStringLiteral("第 %1 行：补充说明").arg(i));
    }
    const QString reply = lines.join(u'\n');
    // Two leading spaces and a trailing newline surround the reply, so the comparison below shows
    // they were trimmed before sending.
    send(page, QStringLiteral("  ") + reply + QStringLiteral("\n"));
    EXPECT_TRUE(page->isSending());
    EXPECT_TRUE(page->sendButton()->isBusy());
    ASSERT_TRUE(eventually([&] { return page->replyField()->toPlainText().isEmpty(); }));
    // The field empties as the reload starts: the message area shows the progress indicator.
    EXPECT_EQ(page->stateView()->state(), StateView::State::loading);
    EXPECT_FALSE(page->isSending());
    ASSERT_TRUE(settled(page->stateView()));
    const QList<TicketBubble*> bubbles = page->bubbles();
    // Five bubbles: the three seeded messages, the sent reply, and a staff message after it.
    ASSERT_EQ(bubbles.size(), 5);
    EXPECT_EQ(bubbles[3]->message().content(), reply);  // trimmed
    EXPECT_TRUE(bubbles[4]->message().isAdmin());
    // scrolledToEnd also requires a nonzero scroll maximum, which holds only because the long
    // reply overflows the area.
    EXPECT_TRUE(scrolledToEnd(page->refreshArea()));
    EXPECT_TRUE(page->replyBar()->isVisible());
}

TEST_F(TicketDetailTest, ASolvedTicketClosesAndTakesNoMoreReplies) {
    TicketDetailPage* page = openSeeded();
    send(page, QStringLiteral("已解决"));
    ASSERT_TRUE(eventually([&] { return page->replyField()->toPlainText().isEmpty(); }));
    ASSERT_TRUE(settled(page->stateView()));
    EXPECT_EQ(page->statusChip()->text(), QStringLiteral("已关闭"));
    EXPECT_FALSE(page->replyBar()->isVisible());
    // Both the chip and the page's ticket are checked, so the reloaded ticket must reach both.
    EXPECT_FALSE(page->ticket().isOpen());
    EXPECT_EQ(unnamedControls(page), "");
}

TEST_F(TicketDetailTest, ARefusedReplyKeepsTheTextAndABlankOneIsIgnored) {
    TicketDetailPage* page = openSeeded();
    // Whitespace only: nothing is sent, no reload starts and no toast appears.
    send(page, QStringLiteral("   \n  "));
    EXPECT_FALSE(page->isSending());
    EXPECT_EQ(page->stateView()->state(), StateView::State::content);
    EXPECT_TRUE(notices().isEmpty());

    // A refusal with ret 0 and no Exception: prefix, so its message is expected to be shown as it
    // is.
    setFault(QStringLiteral("/api/v1/ticket/update"),
             once(answering(Json{{"ret", 0}, {"msg", "工单已关闭，请提交新工单"}})));
    send(page, QStringLiteral("还有一个问题"));
    ASSERT_TRUE(eventually([&] { return !page->isSending(); }));
    EXPECT_EQ(lastNotice(), QStringLiteral("工单已关闭，请提交新工单"));
    EXPECT_EQ(Toast::shownIn(m_window.get()).last()->kind(), ToastKind::error);
    // The text stays in the field so it can be sent again without retyping.
    EXPECT_EQ(page->replyField()->toPlainText(), QStringLiteral("还有一个问题"));
    EXPECT_EQ(page->stateView()->state(), StateView::State::content);
}

TEST_F(TicketDetailTest, ALoadFailureOffersRetryAndAnEmptyConversationSaysSo) {
    // The detail fails once, so the page opens in error while it still holds the ticket passed in
    // from the list.
    setFault(QStringLiteral("/api/v1/ticket/detail"),
             once(answering(Json{{"ret", 0}, {"msg", "Exception: 工单不存在"}})));
    const Ticket listed = seededTicket();
    auto* page = show(new TicketDetailPage(*m_container, listed));
    ASSERT_TRUE(settled(page->stateView()));
    ASSERT_EQ(page->stateView()->state(), StateView::State::error);
    // The error face puts a prefix before the panel message, which has its Exception: part
    // removed.
    EXPECT_EQ(page->stateView()->errorText(), QStringLiteral("加载失败：工单不存在"));
    // Until a detail arrives the list's ticket stands in.
    EXPECT_EQ(page->titleText(), listed.title());

    // The second answer is a closed ticket with an empty message array, the case the empty notice
    // covers.
    setFault(QStringLiteral("/api/v1/ticket/detail"),
             once(answering(Json{{"ret", 1},
                                 {"data",
                                  {{"id", listed.id()},
                                   {"title", "空工单"},
                                   {"status", "关闭"},
                                   {"user_id", 1},
                                   {"message", Json::array()}}}})));
    page->stateView()->retryButton()->click();
    ASSERT_TRUE(settled(page->stateView()));
    EXPECT_EQ(page->stateView()->state(), StateView::State::content);
    EXPECT_TRUE(page->emptyNotice()->isVisible());
    EXPECT_EQ(page->titleText(), QStringLiteral("空工单"));
    EXPECT_FALSE(page->replyBar()->isVisible());
}

}  // namespace
}  // namespace veyra::ticket_test
