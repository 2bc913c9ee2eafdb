/*
 * Tests MainShell through the ShellUiTest fixture: tab pages built on first use from factories,
 * pill clicks that switch the visible page without destroying the others, and the animated pill
 * highlight. It also checks that every control on each tab has an accessible name. A close request
 * must become a quit-or-background question, whose answers either hide the window or disconnect
 * and exit. Deleting the shell must restore an ordinary close, and the customer-service bubble
 * must sit correctly relative to the bar and the error banner. The tests compare the recorded
 * calls of the fixture's window manager, tray and log.
 */
#include <QStackedWidget>
#include <QTest>

#include "components/modal_overlay.h"
#include "pages/root/default_router_pages.h"
#include "pages/shell/error_banner.h"
#include "pages/shell/frosted_nav_bar.h"
#include "pages/shell/quit_choice_dialog.h"
#include "pages/shell/shell_navigator.h"
#include "pages/shell/tab_placeholder_page.h"
#include "shell_ui_fixture.h"
#include "support/accessibility.h"
#include "support/eventually.h"

namespace veyra::shell_ui_test {
namespace {

using namespace std::chrono_literals;

// Returns the newest quit dialog without waiting, or null; these tests call it right after
// requestClose, which shows the dialog has already been made by then.
QuitChoiceDialog* openQuitDialog(QWidget* window) {
    const auto dialogs = window->findChildren<QuitChoiceDialog*>();
    return dialogs.isEmpty() ? nullptr : dialogs.last();
}

// Unlike the rules fixture's click, this does not check visibility first.
void clickCenter(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

TEST_F(ShellUiTest, ADeferredTabIsBuiltOnItsFirstVisitOnly) {
    int built = 0;
    QPointer<QWidget> shop;
    // Index 2 gets a counting factory; shop tracks the built page and becomes null if that page is
    // destroyed.
    m_shell->setPageFactory(2, [&] {
        ++built;
        shop = new QWidget;
        return shop.data();
    });
    // The short wait gives any build triggered by the event loop a chance to run, which the test
    // expects not to happen.
    QTest::qWait(50);
    EXPECT_EQ(built, 0) << "nothing is built while another tab is shown";

    m_shell->setCurrentIndex(2);
    EXPECT_EQ(built, 1);
    // page(2) returns the factory's widget, not a placeholder.
    EXPECT_EQ(m_shell->page(2), shop.data());
    EXPECT_TRUE(shop->isVisible());
    m_shell->setCurrentIndex(0);
    m_shell->setCurrentIndex(2);
    EXPECT_EQ(built, 1) << "the page stays alive between visits";

    // Asking for a deferred page builds it as well, without showing it.
    int profileBuilt = 0;
    m_shell->setPageFactory(3, [&] {
        ++profileBuilt;
        return new QWidget;
    });
    // page(3) builds the page on request while the current tab stays at 2.
    ASSERT_NE(m_shell->page(3), nullptr);
    EXPECT_EQ(profileBuilt, 1);
    EXPECT_EQ(m_shell->currentIndex(), 2);
}

TEST_F(ShellUiTest, PillClicksSwitchTabsAndEveryPageStaysAlive) {
    const QList<NavPill*> pills = m_shell->navBar()->pills();
    ASSERT_EQ(pills.size(), MainShell::kTabCount);
    const QStringList labels = {QStringLiteral("主页"), QStringLiteral("规则"),
                                QStringLiteral("商店"), QStringLiteral("我的")};
    // QPointers, so that a page destroyed during the clicks shows up as null below.
    QList<QPointer<QWidget>> pages;
    for (int i = 0; i < MainShell::kTabCount; ++i) {
        EXPECT_EQ(pills[i]->meta().label, labels[i]);
        pages.append(m_shell->page(i));
    }
    EXPECT_EQ(m_shell->currentIndex(), 0);
    EXPECT_TRUE(pills[0]->isSelected());

    // The sequence visits tabs out of order and returns to 3, covering switches in both directions
    // and a repeat.
    for (int index : {2, 3, 1, 0, 3}) {
        // A click near the pill's edge counts too: the whole pill is the target.
        QTest::mouseClick(pills[index], Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(m_shell->currentIndex(), index);
        EXPECT_TRUE(m_shell->page(index)->isVisible());
        for (int other = 0; other < MainShell::kTabCount; ++other) {
            // Exactly one pill is selected, and only its page is visible.
            EXPECT_EQ(pills[other]->isSelected(), other == index) << other;
            if (other != index) {
                EXPECT_FALSE(m_shell->page(other)->isVisible()) << other;
            }
        }
    }
    for (int i = 0; i < MainShell::kTabCount; ++i) {
        ASSERT_FALSE(pages[i].isNull()) << "page " << i << " was destroyed";
        EXPECT_EQ(m_shell->page(i), pages[i].data());
    }
    // Tab 2 holds a TabPlaceholderPage whose title is its pill's label.
    auto* placeholder = qobject_cast<TabPlaceholderPage*>(m_shell->page(2));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->title(), QStringLiteral("商店"));
}

TEST_F(ShellUiTest, SelectionHighlightAnimatesWithoutBlocking) {
    NavPill* pill = m_shell->navBar()->pills()[1];
    clickCenter(pill);
    // The click returned at once; the highlight grows afterwards.
    EXPECT_LT(pill->highlightProgress(), 1.0);
    EXPECT_TRUE(pill->isAnimating());
    ASSERT_TRUE(eventually([&] { return !pill->isAnimating(); }));
    EXPECT_DOUBLE_EQ(pill->highlightProgress(), 1.0);
    // Only the newly selected pill ends at full highlight; the first pill drops back to 0.
    EXPECT_DOUBLE_EQ(m_shell->navBar()->pills()[0]->highlightProgress(), 0.0);
}

TEST_F(ShellUiTest, EveryControlOfEveryTabSaysWhatItDoes) {
    // The error state puts the banner and its buttons on screen, so they are checked too.
    tunnel().become(TunnelStatus::error, QStringLiteral("连接失败"));
    for (int index = 0; index < MainShell::kTabCount; ++index) {
        SCOPED_TRACE(index);
        m_shell->setCurrentIndex(index);
        // For each tab, an empty result from unnamedControls is the pass condition.
        EXPECT_EQ(unnamedControls(m_shell), "");
    }
}

TEST_F(ShellUiTest, EveryControlOfTheSignedInScreensSaysWhatItDoes) {
    QWidget window;
    window.resize(960, 680);
    // makeSignedInPage builds the navigator with its own shell, here in a separate 960x680 window.
    ShellNavigator* signedIn = makeSignedInPage(*m_container, &window);
    signedIn->setGeometry(window.rect());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int index = 0; index < MainShell::kTabCount; ++index) {
        SCOPED_TRACE(index);
        signedIn->shell()->setCurrentIndex(index);
        // The wait lets a tab built on switching settle before its controls are read.
        QTest::qWait(50);
        EXPECT_EQ(unnamedControls(signedIn), "");
    }
}

TEST_F(ShellUiTest, ClosingAsksAndRunningInBackgroundHidesTheWindow) {
    EXPECT_TRUE(windowManager().isPreventClose()) << "set as the shell is made";
    windowManager().show();
    // Clearing the calls after show() leaves only those made in response to the dialog's answer.
    windowManager().clearCalls();

    EXPECT_FALSE(windowManager().requestClose()) << "the window stays open";
    QuitChoiceDialog* dialog = openQuitDialog(m_window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("退出 Veyra"));
    EXPECT_EQ(dialog->message(), QStringLiteral("选择操作方式"));
    EXPECT_EQ(dialog->quitButton()->text(), QStringLiteral("退出应用"));
    EXPECT_EQ(dialog->backgroundButton()->text(), QStringLiteral("后台运行"));
    // Lets the dialog finish opening before the second request and the click.
    QTest::qWait(300);

    windowManager().requestClose();
    EXPECT_EQ(m_window->findChildren<QuitChoiceDialog*>().size(), 1)
        << "a second close request does not stack another question";

    clickCenter(dialog->backgroundButton());
    ASSERT_TRUE(eventually([&] { return !windowManager().calls().isEmpty(); }));
    // Running in the background means a single hide call: the window is neither destroyed nor
    // exited, and the tray stays.
    EXPECT_EQ(windowManager().calls(), QStringList{QStringLiteral("hide")});
    EXPECT_FALSE(windowManager().isVisible());
    EXPECT_FALSE(windowManager().isDestroyed());
    EXPECT_TRUE(m_log.filter(QStringLiteral("exit")).isEmpty());
    EXPECT_FALSE(m_platform.trayIcon->isDestroyed()) << "the tray stays";
}

TEST_F(ShellUiTest, QuittingWhileConnectedDisconnectsBeforeExiting) {
    // The connected state is what requires a disconnect before quitting.
    tunnel().become(TunnelStatus::connected);
    windowManager().requestClose();
    QuitChoiceDialog* dialog = openQuitDialog(m_window.get());
    ASSERT_NE(dialog, nullptr);
    QTest::qWait(300);
    clickCenter(dialog->quitButton());
    ASSERT_TRUE(eventually([&] { return m_log.contains(QStringLiteral("exit 0")); }, 20s))
        << m_log.join(u'|').toStdString();
    // The exact log shows disconnect recorded before exit 0, with nothing else in between.
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("disconnect"), QStringLiteral("exit 0")}));
    EXPECT_TRUE(windowManager().isDestroyed());
    // Quitting destroys both the window and the tray, unlike running in the background.
    EXPECT_TRUE(m_platform.trayIcon->isDestroyed());
}

TEST_F(ShellUiTest, TheCloseQuestionIgnoresOutsideClicksAndEscape) {
    windowManager().requestClose();
    QuitChoiceDialog* dialog = openQuitDialog(m_window.get());
    ASSERT_NE(dialog, nullptr);
    QTest::qWait(300);
    QSignalSpy finished(dialog, &ModalOverlay::finished);

    // A click near the overlay's corner and an Escape press must both be ignored.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClick(dialog, Qt::Key_Escape);
    // Long enough for any close they might have triggered to have started.
    QTest::qWait(350);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_FALSE(dialog->isClosing());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(windowManager().calls().contains(QStringLiteral("hide")));
    // Closing from code still emits finished exactly once.
    dialog->closeWithResult(ModalOverlay::kDismissed);
    EXPECT_TRUE(eventually([&] { return finished.size() == 1; }));
}

TEST_F(ShellUiTest, TheShellReleasesTheCloseButtonWhenItGoes) {
    EXPECT_TRUE(windowManager().isPreventClose());
    delete m_shell;
    // Cleared so the fixture is left with no pointer to the deleted shell.
    m_shell = nullptr;
    // Destroying the shell turns prevent-close off, so requestClose succeeds again.
    EXPECT_FALSE(windowManager().isPreventClose());
    EXPECT_TRUE(windowManager().requestClose()) << "an ordinary close again";
}

TEST_F(ShellUiTest, TheBubbleSitsAtTheBottomRightAboveTheBar) {
    auto* bubble = new QWidget();
    bubble->setFixedSize(56, 56);
    // Setting the bubble reparents it to the shell and shows it.
    m_shell->setCustomerServiceBubble(bubble);
    EXPECT_EQ(bubble->parentWidget(), m_shell);
    EXPECT_TRUE(bubble->isVisible());
    const QRect bar = m_shell->navBar()->geometry();
    // The bubble must sit above the bar's body, in the right half of the shell, and not past the
    // bar's right edge.
    EXPECT_LT(bubble->geometry().bottom(), navBarBodyRect(m_shell->size(), 0).top());
    EXPECT_GT(bubble->geometry().left(), m_shell->width() / 2);
    EXPECT_LE(bubble->geometry().right(), bar.right());

    // Showing the banner moves the bubble up so that its bottom stays above the banner's top.
    tunnel().become(TunnelStatus::error, QStringLiteral("启动超时"));
    EXPECT_LT(bubble->geometry().bottom(), m_shell->errorBanner()->geometry().top())
        << "moves clear of the banner";
}

}  // namespace
}  // namespace veyra::shell_ui_test
