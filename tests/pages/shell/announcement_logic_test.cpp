/*
 * Exercises runAnnouncementStep, which shows a NoticeDialog over a shell widget inside a 960x680
 * window and finishes once the dialog is answered or gone. The tests check that the dialog appears
 * once, and that acknowledging or closing it sets announcementDismissedProvider. They also check
 * that a null announcement or an unavailable endpoint shows nothing, and that deleting the shell
 * before or after the dialog appears ends the step without marking it dismissed. runUntouched lets
 * a step run to its end with no user action, so a dialog's absence can be asserted.
 */
#include "shell_logic_fixture.h"

#include "components/button.h"
#include "pages/notices/notice_dialog.h"
#include "pages/shell/announcement_step.h"
#include "support/coro_test.h"
#include "support/eventually.h"

#include <QTest>
#include <QToolButton>
#include <QWidget>

namespace veyra::shell_logic_test {
namespace {

using namespace std::chrono_literals;

class AnnouncementStepTest : public ShellLogicTest {
protected:
    AnnouncementStepTest() {
        m_window.resize(960, 680);
        // m_shell is a QPointer, so tests that delete the shell leave it null rather than
        // dangling.
        m_shell = new QWidget(&m_window);
        m_window.show();
    }

    NoticeDialog* shownDialog() const { return m_window.findChild<NoticeDialog*>(); }

    // Runs the step to its end while nobody touches a dialog; answers whether one appeared.
    bool runUntouched() {
        bool appeared = false;
        auto task = runAnnouncementStep(m_shell, *m_container);
        QTimer poll;
        // Polling every 5 ms catches a dialog even if it is shown only briefly.
        QObject::connect(&poll, &QTimer::timeout, &poll,
                         [&] { appeared |= shownDialog() != nullptr; });
        poll.start(5);
        // A dialog that appeared would hold the step open; close it after a generous look.
        QTimer::singleShot(3000, &poll, [&] {
            // With poll as the context, this lambda never runs once runUntouched has returned and
            // poll has been destroyed.
            if (NoticeDialog* dialog = shownDialog()) {
                dialog->closeWithResult(0);
            }
        });
        await(std::move(task));
        return appeared;
    }

    QWidget m_window;
    QPointer<QWidget> m_shell;
};

TEST_F(AnnouncementStepTest, ShownOnceAndNotAgainAfterItWasDismissed) {
    startSignedIn();
    auto first = runAnnouncementStep(m_shell, *m_container);
    ASSERT_TRUE(eventually([&] { return shownDialog() != nullptr; }, 30s));
    NoticeDialog* dialog = shownDialog();
    EXPECT_EQ(dialog->title(), QStringLiteral("欢迎使用 Veyra 演示服务"));
    EXPECT_TRUE(dialog->contentText().contains(QStringLiteral("真实扣款 & 费用")));
    // Showing the dialog does not set the dismissed flag by itself; only the click below does.
    EXPECT_FALSE(m_container->announcementDismissedProvider().value());

    QTest::mouseClick(dialog->acknowledgeButton(), Qt::LeftButton);
    await(std::move(first));

    EXPECT_TRUE(m_container->announcementDismissedProvider().value());
    // The same container now reports dismissed, so a second run shows nothing.
    EXPECT_FALSE(runUntouched()) << "dismissed in this run";
}

TEST_F(AnnouncementStepTest, TheCloseButtonDismissesItToo) {
    startSignedIn();
    auto step = runAnnouncementStep(m_shell, *m_container);
    ASSERT_TRUE(eventually([&] { return shownDialog() != nullptr; }, 30s));

    QTest::mouseClick(shownDialog()->closeButton(), Qt::LeftButton);
    await(std::move(step));

    EXPECT_TRUE(m_container->announcementDismissedProvider().value());
}

TEST_F(AnnouncementStepTest, NothingIsShownWithoutAnAnnouncementOrWhenItCannotBeLoaded) {
    const struct {
        const char* name;
        demo::DemoFault fault;
    } cases[] = {
        {"no announcement", answering(Json{{"ret", 1}, {"msg", "ok"}, {"data", nullptr}})},
        {"panel unavailable", unavailable()},
    };
    signInOnce();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setFault(QStringLiteral("/api/v1/ann"), c.fault);
        // A fresh container for each case keeps one case's state out of the next.
        m_container = makeContainer();
        EXPECT_FALSE(runUntouched());
        EXPECT_FALSE(m_container->announcementDismissedProvider().value());
    }
}

TEST_F(AnnouncementStepTest, AShellGoneBeforeTheStepRunsShowsNothing) {
    startSignedIn();
    auto step = runAnnouncementStep(m_shell, *m_container);
    // The shell is deleted before control returns to the event loop, right after the step starts.
    delete m_shell.data();

    await(std::move(step));

    EXPECT_EQ(shownDialog(), nullptr);
}

TEST_F(AnnouncementStepTest, TheDialogGoesWithTheShellWithoutCountingAsDismissed) {
    startSignedIn();
    auto step = runAnnouncementStep(m_shell, *m_container);
    ASSERT_TRUE(eventually([&] { return shownDialog() != nullptr; }, 30s));

    // The test expects the open dialog to go with the shell, and the step to finish without any
    // click.
    delete m_shell.data();
    await(std::move(step));

    EXPECT_TRUE(eventually([&] { return shownDialog() == nullptr; }));
    EXPECT_FALSE(m_container->announcementDismissedProvider().value());
}

}  // namespace
}  // namespace veyra::shell_logic_test
