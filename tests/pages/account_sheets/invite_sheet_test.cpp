/*
 * Tests the invitation sheet built from an InviteInfo. The sheet has a gift box, two stat chips
 * (invited count and rebate total), link and code tiles that copy into an in-memory clipboard, and
 * payback rows; each part is left out when its data is missing. open() shows the window, builds
 * and opens the sheet, and waits until the panel has slid into view. The drag test checks that the
 * panel opens at 72% of the window height and that dragging the handle stops at the share limits.
 * invitedUsersText and paybackAmountText are checked directly at the end.
 */
#include <QLabel>
#include <QToolButton>

#include "pages/account/account_fixture.h"
#include "pages/invite/invite_sheet.h"
#include "pages/invite/invite_sheet_parts.h"
#include "panel/adapters/panel_adapter.h"
#include "platform/memory/memory_clipboard.h"
#include "support/accessibility.h"
#include "support/coro_test.h"

namespace veyra::account_test {
namespace {

class InviteSheetTest : public AccountUiTest {
protected:
    // Each call creates a new sheet parented to the window.
    InviteSheet* open(const InviteInfo& info) {
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        auto* sheet = new InviteSheet(m_window.get(), info, m_clipboard);
        sheet->open();
        EXPECT_TRUE(eventually([&] {
            // A panel top more than 2 px above the window's bottom edge, with the sheet not
            // closing, means it has slid into view.
            return sheet->sheetPanel()->y() + 2 < m_window->height() && !sheet->isClosing();
        }));
        return sheet;
    }

    static QStringList statValues(const InviteSheet* sheet) {
        QStringList values;
        for (const InviteStatChip* chip : sheet->statChips()) {
            values.append(chip->value());
        }
        return values;
    }

    // The same clipboard is passed to every sheet, so the test reads what the copy buttons wrote.
    std::shared_ptr<MemoryClipboard> m_clipboard = std::make_shared<MemoryClipboard>();
};

TEST_F(InviteSheetTest, ShowsTheAccountsInvitationAndCopiesLinkAndCode) {
    // await runs the adapter's task until it finishes, giving the demo account's invitation data.
    const InviteInfo info = await(m_container->panelAdapterProvider()->getInviteInfo());
    InviteSheet* sheet = open(info);
    ASSERT_NE(sheet->giftBox(), nullptr);
    QStringList giftTexts;
    for (const QLabel* label : sheet->giftBox()->findChildren<QLabel*>()) {
        giftTexts.append(label->text());
    }
    EXPECT_TRUE(giftTexts.contains(info.inviteGift()));
    // The chips read the invited count with " 人" and the demo account's rebate total, ¥7.00.
    EXPECT_EQ(statValues(sheet),
              (QStringList{QString::number(info.userNum()) + u" 人", QStringLiteral("¥7.00")}));
    ASSERT_NE(sheet->linkTile(), nullptr);
    ASSERT_NE(sheet->codeTile(), nullptr);
    EXPECT_EQ(sheet->linkTile()->text(), info.inviteUrl());
    EXPECT_EQ(sheet->codeTile()->text(), info.codes().constFirst().code());
    // The demo account has two payback records; the second shows +¥4.50.
    ASSERT_EQ(sheet->paybackRows().size(), 2);
    QStringList amounts;
    for (const QLabel* label : sheet->paybackRows()[1]->findChildren<QLabel*>()) {
        amounts.append(label->text());
    }
    EXPECT_TRUE(amounts.contains(QStringLiteral("+¥4.50")));
    EXPECT_EQ(unnamedControls(sheet), "");

    // Copying writes the link to the clipboard and shows the "已复制" toast.
    sheet->linkTile()->copyButton()->click();
    EXPECT_EQ(m_clipboard->text(), info.inviteUrl());
    EXPECT_EQ(notices().value(0), QStringLiteral("已复制"));
    sheet->codeTile()->copyButton()->click();
    EXPECT_EQ(m_clipboard->text(), info.codes().constFirst().code());
}

TEST_F(InviteSheetTest, WithoutLinkAndCodeOnlyTheStatisticsShow) {
    InviteInfo::Fields fields;
    fields.userNum = 0;
    fields.backSum = 12345;
    // The single code is empty, which the sheet treats as having no code: no code tile and no gift
    // box.
    fields.codes = {InviteCode(QString())};
    InviteSheet* sheet = open(InviteInfo(fields));
    EXPECT_EQ(sheet->giftBox(), nullptr);
    EXPECT_EQ(sheet->linkTile(), nullptr);
    EXPECT_EQ(sheet->codeTile(), nullptr);
    EXPECT_TRUE(sheet->paybackRows().isEmpty());
    // backSum is in hundredths: 12345 shows as ¥123.45.
    EXPECT_EQ(statValues(sheet), (QStringList{QStringLiteral("0 人"), QStringLiteral("¥123.45")}));
    QStringList captions;
    for (const QLabel* label : sheet->findChildren<QLabel*>()) {
        captions.append(label->text());
    }
    EXPECT_FALSE(captions.contains(QStringLiteral("邀请链接")));
    EXPECT_FALSE(captions.contains(QStringLiteral("邀请码")));
    EXPECT_FALSE(captions.contains(QStringLiteral("邀请记录")));
}

TEST_F(InviteSheetTest, OpensAtSeventyTwoPercentAndItsHandleDragsWithinItsRange) {
    // A default InviteInfo is enough here, since only the panel's geometry is checked.
    InviteSheet* sheet = open(InviteInfo({}));
    ASSERT_TRUE(eventually(
        [&] { return sheet->sheetPanel()->height() == int(m_window->height() * 0.72); }));
    QWidget* panel = sheet->sheetPanel();
    // The handle sits at the panel's horizontal centre, 12 px below its top.
    const QPoint handle(panel->width() / 2, 12);
    QTest::mousePress(panel, Qt::LeftButton, {}, handle);
    // Dragging up 400 px asks for more than the allowed height, so the share stops at
    // kHighestShare and the panel height follows it.
    QTest::mouseMove(panel, handle - QPoint(0, 400));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, handle - QPoint(0, 400));
    EXPECT_DOUBLE_EQ(sheet->heightShare(), InviteSheet::kHighestShare);
    EXPECT_EQ(panel->height(), int(m_window->height() * InviteSheet::kHighestShare));
    const QPoint top(panel->width() / 2, 12);
    QTest::mousePress(panel, Qt::LeftButton, {}, top);
    // Dragging down 600 px stops at kLowestShare.
    QTest::mouseMove(panel, top + QPoint(0, 600));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, top + QPoint(0, 600));
    EXPECT_DOUBLE_EQ(sheet->heightShare(), InviteSheet::kLowestShare);
}

TEST(InviteTexts, CountsAndRebates) {
    // Counts get " 人"; rebates get a plus sign, ¥ and two decimals, so 12.5 becomes "+¥12.50".
    EXPECT_EQ(invitedUsersText(3), QStringLiteral("3 人"));
    EXPECT_EQ(paybackAmountText(12.5), QStringLiteral("+¥12.50"));
}

}  // namespace
}  // namespace veyra::account_test
