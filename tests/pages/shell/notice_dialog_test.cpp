/*
 * Tests the notice dialog and the markup-to-text conversion it shows. stripNoticeHtml is checked
 * against a table of markup and expected text. The fixture opens each dialog over a shown 960x680
 * widget. The tests then check the dialog's header, cleaned content and buttons, how its card
 * sizes against the window edges, that clicks outside and Escape leave it open, and how
 * showNoticeDialog orders its callback against the close. Passed no parent widget,
 * showNoticeDialog completes without calling back.
 */
#include "pages/notices/notice_dialog.h"
#include "components/button.h"
#include "components/tag.h"
#include "pages/notices/notice_html.h"
#include "support/coro_test.h"
#include "support/eventually.h"

#include <QKeyEvent>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace veyra {
namespace {

TEST(NoticeHtmlTest, TurnsMarkupIntoReadableLines) {
    // Each case pairs raw notice markup with the exact text the dialog should show, so a new rule
    // can be tested by adding one row.
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        // Paragraphs, an escaped ampersand and empty paragraphs: one empty line remains.
        {"<p>a&amp;b</p><p></p><p></p><p>c</p>", "a&b\n\nc"},
        {"one<br>two<BR/>three<br  />four", "one\ntwo\nthree\nfour"},
        {"<ul><li class=\"x\">first</li><LI>second</LI></ul>", "• first\n• second"},
        {"<P style=\"color:red\">用<b>粗体</b>和<a href=\"https://x.example\">链接</a></p>",
         "用粗体和链接"},
        // Entities are decoded in order, so an escaped one ends as its character.
        {"&amp;lt;tag&amp;gt; &lt;b&gt; x&nbsp;y &#39;q&#39; &quot;d&quot;",
         "<tag> <b> x y 'q' \"d\""},
        {"\n\n  <p>  padded  </p>\n\n\n\n", "padded"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // The input markup is streamed into the failure message, so a failing row names itself.
        EXPECT_EQ(stripNoticeHtml(QString::fromUtf8(c.html)), QString::fromUtf8(c.text)) << c.html;
    }
}

class NoticeDialogTest : public ::testing::Test {
protected:
    // The window is shown before any dialog opens, so every dialog has a visible, sized parent to
    // cover and to measure against.
    NoticeDialogTest() {
        m_window.resize(960, 680);
        m_window.show();
    }

    // Returns right after open() without waiting for any opening animation. Tests that measure
    // geometry or click must wait on their own.
    NoticeDialog* openDialog(const Notice& notice) {
        // The dialog is made with new and given the window, and the tests never delete it
        // themselves.
        auto* dialog = new NoticeDialog(&m_window, notice);
        dialog->open();
        return dialog;
    }

    QWidget m_window;
};

// A shared notice with id 1, a title and one paragraph of content. The dialog should show that
// content without its tags.
const Notice kNotice(1, QStringLiteral("维护公告"), QStringLiteral("<p>今晚 23:00 维护</p>"));

TEST_F(NoticeDialogTest, ShowsTheBadgeTitleCleanedContentAndActions) {
    NoticeDialog* dialog = openDialog(kNotice);

    EXPECT_EQ(dialog->title(), QStringLiteral("维护公告"));
    EXPECT_EQ(dialog->contentText(), QStringLiteral("今晚 23:00 维护"));
    EXPECT_EQ(dialog->closeButton()->toolTip(), QStringLiteral("关闭"));
    EXPECT_EQ(dialog->acknowledgeButton()->text(), QStringLiteral("我知道了"));
    EXPECT_EQ(dialog->acknowledgeButton()->height(), 46);
    const Tag* badge = dialog->findChild<Tag*>();
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->text(), QStringLiteral("公告"));
    // A black barrier with alpha 115 of 255, about 45% opacity.
    EXPECT_EQ(dialog->barrierColor(), QColor(0, 0, 0, 115));
}

TEST_F(NoticeDialogTest, EmptyContentLeavesOnlyTheHeaderAndTheButton) {
    // Empty paragraphs, a line break and a lone non-breaking space. Together they are expected to
    // strip down to an empty string.
    NoticeDialog* dialog =
        openDialog(Notice(1, QStringLiteral("标题"), QStringLiteral("<p></p><br>&nbsp;")));
    EXPECT_EQ(dialog->contentText(), QString());
}

TEST_F(NoticeDialogTest, TheCardKeepsItsDistanceFromTheWindowEdges) {
    const struct {
        QSize window;
        int maxWidth;
    } cases[] = {{{960, 680}, 520}, {{420, 400}, 420 - 56}};
    const Notice longNotice(1, QStringLiteral("长公告"),
                            QStringLiteral("<p>一行</p>").repeated(200));
    for (const auto& c : cases) {
        m_window.resize(c.window);
        NoticeDialog* dialog = openDialog(longNotice);
        // Waits for the dialog to settle before its geometry is read.
        QTest::qWait(400);
        // The card is drawn inside the panel's shadow margin.
        QWidget* surface = dialog->acknowledgeButton()->parentWidget();
        const QRect outer = surface->geometry();
        const QMargins shadow = surface->contentsMargins();
        const QRect body = outer.marginsRemoved(shadow);
        EXPECT_LE(body.width(), c.maxWidth);
        EXPECT_GE(body.left(), 28);
        EXPECT_GE(body.top(), 52);
        EXPECT_LE(body.height(), 640);
        EXPECT_LE(body.bottom(), c.window.height() - 52);
        dialog->closeWithResult(0);
        // Each case waits until the closed dialog has left the window, so the next case starts
        // with no dialog left over.
        EXPECT_TRUE(eventually([&] { return m_window.findChild<NoticeDialog*>() == nullptr; }));
    }
}

TEST_F(NoticeDialogTest, OnlyItsOwnButtonsCloseIt) {
    // QPointer turns null if the dialog is deleted, so the assertion below can tell "still open"
    // apart from "gone".
    QPointer<NoticeDialog> dialog = openDialog(kNotice);
    QTest::qWait(300);

    // Point (4, 4) is inside the dialog but outside the card, whose left edge is at least 28. This
    // click lands on the barrier.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(4, 4));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTest::qWait(300);

    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->isClosing());
}

TEST_F(NoticeDialogTest, DismissClosesFirstThenCallsBackAndReturnsOnceGone) {
    bool closingWhenCalled = false;
    int calls = 0;
    QPointer<NoticeDialog> seen;
    auto shown = showNoticeDialog(&m_window, kNotice, [&] {
        ++calls;
        closingWhenCalled = seen && seen->isClosing();
    });
    // Looked up once showNoticeDialog has returned, so the dialog already exists before the task
    // is awaited. The callback reads this pointer later.
    seen = m_window.findChild<NoticeDialog*>();
    ASSERT_TRUE(seen);

    QTest::mouseClick(seen->acknowledgeButton(), Qt::LeftButton);
    // A second click on close, sent while the dialog is already closing.
    QTest::mouseClick(seen->closeButton(), Qt::LeftButton);
    await(std::move(shown));

    EXPECT_EQ(calls, 1) << "a second click while closing does nothing";
    EXPECT_TRUE(closingWhenCalled);
    // The QPointer is null here because the dialog was deleted before the awaited task finished.
    EXPECT_FALSE(seen) << "returned only once the dialog had gone";
}

TEST_F(NoticeDialogTest, WithoutAContextNothingIsShown) {
    int calls = 0;
    // Passing a null parent completes the task without showing anything or calling back.
    await(showNoticeDialog(nullptr, kNotice, [&] { ++calls; }));
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace veyra
