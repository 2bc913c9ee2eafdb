/*
 * Checks CreateTicketSheet opened from TicketListPage against the demo panel, which these tests
 * expect to hold one ticket at first. A good submission closes the sheet and the list reloads with
 * two cards. Blank texts are refused before sending, with a notice. Length limits count characters
 * rather than UTF-16 units. A panel refusal keeps the texts for a second try, and closing without
 * sending leaves the list untouched. The fixture opens the sheet the same way for each test and
 * keeps the list page so its cards can be read afterwards.
 */
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "components/button.h"
#include "components/text_field.h"
#include "pages/tickets/create_ticket_sheet.h"
#include "pages/tickets/ticket_card.h"
#include "pages/tickets/ticket_list_page.h"
#include "support/accessibility.h"
#include "ticket_fixture.h"

namespace veyra::ticket_test {
namespace {

class CreateTicketTest : public TicketUiTest {
protected:
    // Waits for the list to settle before pressing create, so the sheet always opens over a loaded
    // list.
    CreateTicketSheet* openSheet() {
        m_page = show(new TicketListPage(*m_container));
        EXPECT_TRUE(settled(m_page->stateView()));
        m_page->createButton()->click();
        return openOverlay<CreateTicketSheet>();
    }

    // Asks the panel through the adapter, so the count reflects what reached the backend, not what
    // the list shows.
    int panelTicketCount() {
        return int(await(m_container->panelAdapterProvider()->getTickets()).size());
    }

    // Set by openSheet and null before it runs.
    TicketListPage* m_page = nullptr;
};

TEST_F(CreateTicketTest, ACreatedTicketClosesTheSheetAndTheListReloadsWithIt) {
    CreateTicketSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The counters show characters used against each limit: 60 for the title, 500 for the
    // description.
    EXPECT_EQ(sheet->titleCounter()->text(), QStringLiteral("0/60"));
    EXPECT_EQ(sheet->descriptionCounter()->text(), QStringLiteral("0/500"));
    EXPECT_EQ(sheet->titleField()->lineEdit()->placeholderText(),
              QStringLiteral("请简要描述您的问题"));
    EXPECT_EQ(sheet->descriptionField()->placeholderText(),
              QStringLiteral("请详细描述问题，包括出现时间等信息"));
    EXPECT_EQ(unnamedControls(sheet), "");

    sheet->titleField()->lineEdit()->insert(QStringLiteral("  节点连不上  "));
    // The keyboard's action on the title moves to the description.
    QTest::keyClick(sheet->titleField()->lineEdit(), Qt::Key_Return);
    EXPECT_TRUE(sheet->descriptionField()->hasFocus());
    sheet->descriptionField()->setPlainText(QStringLiteral("香港节点从今天上午开始无法连接。"));
    // Nine counts the four surrounding spaces with the five characters; trimming happens only when
    // the ticket is sent.
    EXPECT_EQ(sheet->titleCounter()->text(), QStringLiteral("9/60"));

    // The QPointer becomes null once the sheet is deleted, which is how the test sees it close.
    QPointer<CreateTicketSheet> open(sheet);
    sheet->submitButton()->click();
    // Both flags are read right after the click, before the event loop runs, so the busy state
    // must be set synchronously.
    EXPECT_TRUE(sheet->isSubmitting());
    EXPECT_TRUE(sheet->submitButton()->isBusy());
    ASSERT_TRUE(eventually([&] { return open.isNull(); }));
    // Two cards: the ticket that was already there plus the new one.
    ASSERT_TRUE(eventually([&] { return m_page->cards().size() == 2; }));
    // Sent trimmed, and the panel lists the newest first.
    EXPECT_EQ(m_page->cards().constFirst()->ticket().title(), QStringLiteral("节点连不上"));
}

TEST_F(CreateTicketTest, BlankTextsNeverReachThePanel) {
    CreateTicketSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // Each case fills one field with whitespace only, so the title and description checks are
    // exercised separately.
    const struct {
        const char* name;
        QString title;
        QString description;
    } cases[] = {
        {"title of spaces", QStringLiteral("   "), QStringLiteral("有内容")},
        {"no description", QStringLiteral("标题"), QStringLiteral(" \n ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sheet->titleField()->setText(c.title);
        sheet->descriptionField()->setPlainText(c.description);
        // The same sheet is reused for every case because a refused submission leaves it open.
        sheet->submitButton()->click();
        EXPECT_FALSE(sheet->isSubmitting());
        EXPECT_EQ(lastNotice(), QStringLiteral("请填写标题和内容"));
        ASSERT_FALSE(Toast::shownIn(m_window.get()).isEmpty());
        // The validation notice is expected to stay up for 4000 ms.
        EXPECT_EQ(Toast::shownIn(m_window.get()).last()->durationMs(), 4000);
        EXPECT_EQ(shownOverlay<CreateTicketSheet>(), sheet);
    }
    // Still one ticket, so neither blank case reached the panel.
    EXPECT_EQ(panelTicketCount(), 1);
}

TEST_F(CreateTicketTest, LimitsCountCharactersSoEmojiCountOnce) {
    CreateTicketSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // 501 characters pasted: the 501st is not taken.
    sheet->descriptionField()->insertPlainText(QString(501, u'字'));
    EXPECT_EQ(sheet->descriptionField()->toPlainText(), QString(500, u'字'));
    EXPECT_EQ(sheet->descriptionCounter()->text(), QStringLiteral("500/500"));
    // A typed key at the limit is refused as well, not only an oversized insert.
    QTest::keyClick(sheet->descriptionField(), Qt::Key_A);
    EXPECT_EQ(sheet->descriptionField()->toPlainText(), QString(500, u'字'));

    // Sixty emoji are sixty characters, though they take 120 UTF-16 units.
    QString emoji;
    // There are 61 emoji, one over the title limit, so the last one is dropped whole.
    for (int i = 0; i < 61; ++i) {
        emoji += QStringLiteral("😀");
    }
    sheet->titleField()->lineEdit()->insert(emoji);
    // 120 units is 60 emoji of 2 units each.
    EXPECT_EQ(sheet->titleField()->text().size(), 120);
    EXPECT_EQ(sheet->titleCounter()->text(), QStringLiteral("60/60"));
    // One backspace removes a whole surrogate pair, leaving 118 units and 59 characters.
    sheet->titleField()->lineEdit()->backspace();
    EXPECT_EQ(sheet->titleCounter()->text(), QStringLiteral("59/60"));
    EXPECT_EQ(sheet->titleField()->text().size(), 118);
}

TEST_F(CreateTicketTest, ARefusedTicketKeepsTheTextsAndCanBeSentAgain) {
    // once() limits the refusal to the first add call, so the second submission in this test
    // reaches the panel.
    setFault(QStringLiteral("/api/v1/ticket/add"),
             once(answering(Json{{"ret", 0}, {"msg", "Exception: 提交太频繁"}})));
    CreateTicketSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    sheet->titleField()->setText(QStringLiteral("发票"));
    sheet->descriptionField()->setPlainText(QStringLiteral("需要开具发票"));
    sheet->submitButton()->click();
    ASSERT_TRUE(eventually([&] { return !sheet->isSubmitting(); }));
    // The panel's message is shown with its Exception: prefix removed.
    EXPECT_EQ(lastNotice(), QStringLiteral("提交太频繁"));
    EXPECT_EQ(Toast::shownIn(m_window.get()).last()->kind(), ToastKind::error);
    EXPECT_EQ(sheet->titleField()->text(), QStringLiteral("发票"));
    EXPECT_EQ(sheet->descriptionField()->toPlainText(), QStringLiteral("需要开具发票"));
    EXPECT_FALSE(sheet->submitButton()->isBusy());
    EXPECT_EQ(shownOverlay<CreateTicketSheet>(), sheet);

    QPointer<CreateTicketSheet> open(sheet);
    sheet->submitButton()->click();
    ASSERT_TRUE(eventually([&] { return open.isNull(); }));
    // Two tickets: the one already there and the one sent on the second try. The refused attempt
    // added nothing.
    EXPECT_EQ(panelTicketCount(), 2);
}

TEST_F(CreateTicketTest, ClosingTheSheetOtherwiseLeavesTheListAlone) {
    CreateTicketSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    QPointer<CreateTicketSheet> open(sheet);
    // The close button dismisses the sheet without submitting.
    sheet->closeButton()->click();
    ASSERT_TRUE(eventually([&] { return open.isNull(); }));
    // No reload started: the list still shows its content, not the loading face.
    EXPECT_EQ(m_page->stateView()->state(), StateView::State::content);
}

}  // namespace
}  // namespace veyra::ticket_test
