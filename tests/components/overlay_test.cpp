/*
 * Checks the modal overlays. A BottomSheet slides up to a share of the window's height, closes on
 * an outside click only when dismissible, and always closes from its close button. A ConfirmDialog
 * reports the result of the action clicked and ignores outside clicks. Both delete themselves once
 * closed, so the tests hold them in QPointers and wait for them to become null. The finished
 * signal carries the result code.
 */
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include "components/bottom_sheet.h"
#include "components/confirm_dialog.h"
#include "support/eventually.h"
#include "window_fixture.h"

namespace veyra {
namespace {

class BottomSheetTest : public WindowFixture {
protected:
    // Opens a sheet with tall content and waits until it has slid fully in.
    BottomSheet* openSheet(bool dismissible) {
        auto* sheet = new BottomSheet(window(), QStringLiteral("选择节点"));
        auto* content = new QLabel(QStringLiteral("节点列表"));
        content->setMinimumHeight(2000);
        sheet->setContent(content);
        sheet->setDismissible(dismissible);
        sheet->open();
        // A sheet capped at 85% starts that far from the bottom. For a 600-pixel window: 600 -
        // int(510.0) = 90.
        const int expectedTop = window()->height() - int(window()->height() * 0.85);
        const auto top = [sheet] { return sheet->sheetPanel()->geometry().top(); };
        EXPECT_TRUE(eventually([&] { return top() == expectedTop; })) << "top at " << top();
        // The slide passes many rows on its way in; the sheet must also stay at this one.
        QTest::qWait(300);
        EXPECT_EQ(top(), expectedTop);
        return sheet;
    }

    // Point (10, 10) is on the overlay's top-left, above the sheet panel, which starts 15% of the
    // way down.
    void clickOutside(BottomSheet* sheet) {
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(10, 10));
    }
};

TEST_F(BottomSheetTest, OutsideClickClosesOnlyADismissibleSheet) {
    // QPointer turns null when the sheet deletes itself, which is how the tests tell it has
    // closed.
    QPointer<BottomSheet> fixed = openSheet(false);
    QSignalSpy fixedFinished(fixed.data(), &ModalOverlay::finished);
    clickOutside(fixed);
    // Longer than a close would take, so a close started by the click would have finished by now.
    QTest::qWait(400);
    EXPECT_FALSE(fixed.isNull());
    EXPECT_EQ(fixedFinished.count(), 0);
    // Closed and deleted before the second sheet opens, so the two never overlap.
    fixed->closeWithResult(ModalOverlay::kDismissed);
    ASSERT_TRUE(eventually([&] { return fixed.isNull(); }));

    QPointer<BottomSheet> loose = openSheet(true);
    QSignalSpy looseFinished(loose.data(), &ModalOverlay::finished);
    // A click on the sheet itself is no outside click.
    QTest::mouseClick(loose->sheetPanel(), Qt::LeftButton, {}, QPoint(30, 60));
    // The click on the panel must not even begin closing the sheet.
    EXPECT_FALSE(loose->isClosing());
    clickOutside(loose);
    ASSERT_TRUE(eventually([&] { return loose.isNull(); }));
    ASSERT_EQ(looseFinished.count(), 1);
    // An outside click closes with the kDismissed result.
    EXPECT_EQ(looseFinished.first().first().toInt(), ModalOverlay::kDismissed);
}

TEST_F(BottomSheetTest, CloseButtonAlwaysCloses) {
    // Not dismissible, yet the close button still closes it.
    QPointer<BottomSheet> sheet = openSheet(false);
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return sheet.isNull(); }));
}

TEST_F(BottomSheetTest, HeightStopsAtTheMaximumFraction) {
    BottomSheet* sheet = openSheet(true);
    EXPECT_EQ(sheet->sheetPanel()->height(), int(window()->height() * 0.85));
    // QRect::bottom() is inclusive, so a panel flush with the window's bottom edge ends at height
    // - 1.
    EXPECT_EQ(sheet->sheetPanel()->geometry().bottom(), window()->height() - 1);
    // A new fraction resizes the open sheet at once, without reopening it.
    sheet->setMaxHeightFraction(0.5);
    EXPECT_EQ(sheet->sheetPanel()->height(), window()->height() / 2);
}

using ConfirmDialogTest = WindowFixture;

TEST_F(ConfirmDialogTest, EachActionReportsItsResultAndOutsideClicksAreIgnored) {
    QPointer<ConfirmDialog> dialog =
        new ConfirmDialog(window(), QStringLiteral("退出 Veyra"), QStringLiteral("选择操作方式"));
    dialog->addAction(QStringLiteral("退出应用"), ButtonVariant::text, 1, true);
    // addAction returns the button it creates, so the test can click it directly.
    Button* background = dialog->addAction(QStringLiteral("后台运行"), ButtonVariant::filled, 0);
    QSignalSpy finished(dialog.data(), &ModalOverlay::finished);
    dialog->open();
    // Waits for the opening to finish before clicking, so the clicks reach the dialog's final
    // layout.
    ASSERT_TRUE(eventually([&] { return background->isVisible(); }));

    // A click at the overlay's corner, outside the dialog. Dialogs ignore such clicks with no
    // dismissible setting involved.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::qWait(300);
    EXPECT_EQ(finished.count(), 0);

    QTest::mouseClick(background, Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return dialog.isNull(); }));
    ASSERT_EQ(finished.count(), 1);
    // The result is the value given to addAction for that button: 0 for the background option.
    EXPECT_EQ(finished.first().first().toInt(), 0);
}

}  // namespace
}  // namespace veyra
