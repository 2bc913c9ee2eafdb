/*
 * Tests the customer-service chat opened from the floating bubble on the signed-in shell and from
 * the sign-in screens. It uses the fixture's in-memory web views, URL opener and notice list. Most
 * tests call showShell, tap the bubble, and then check several things: the page pushed on the
 * navigator stack, the HTML given to the last view made, what the view's navigation filter lets
 * through, and the notices raised. The bubble tests also check where it sits, how it clamps and
 * how it drags, using the 960×680 window the fixture shows. The tests share m_container,
 * m_navigator, m_window, views(), opener() and notices().
 */
#include "chat_fixture.h"

#include <QAbstractButton>
#include <QToolButton>

#include "pages/chat/crisp_fab.h"
#include "pages/login/login_navigator.h"
#include "pages/login/login_page.h"
#include "pages/payment/progress_line.h"
#include "pages/register/register_page.h"
#include "support/accessibility.h"

namespace veyra::chat_test {
namespace {

// The five facts and the identity lines of the page last loaded.
QString loadedHtml(MemoryWebViewFactory& views) {
    // Gives an empty string when no view was made, so the contains checks fail instead of
    // dereferencing null.
    return views.lastView() ? views.lastView()->lastHtml() : QString();
}

TEST_F(ChatUiTest, ATapOnTheBubbleOpensTheChatWithTheAccountAsItIsNow) {
    showShell();
    ASSERT_NE(bubble(), nullptr);
    // The account is read from the same provider the page reads at open time, so the expected
    // email and plan match what gets embedded.
    const AuthState state = *m_container->authNotifierProvider().value();
    const std::optional<QString> plan =
        planNameFor(state.user, *m_container->plansProvider().value());
    ASSERT_TRUE(plan.has_value()) << "the demo account has a plan";

    tap(bubble());
    CustomerServicePage* page = chatOnTop(m_navigator->stack());
    ASSERT_NE(page, nullptr);
    // One tap must make exactly one view, and no view may exist before the tap.
    ASSERT_EQ(views().createdCount(), 1);
    EXPECT_EQ(views().lastView()->loads(), QStringList{u"loadHtml "_s}) << "no base address";
    const QString html = loadedHtml(views());
    // The email is embedded as the single element of a "set user:email" command array.
    EXPECT_TRUE(html.contains(u"[\"set\",\"user:email\",[\""_s + state.user->email() + u"\"]]"_s));
    EXPECT_TRUE(html.contains(u"  [\"Plan\", \""_s + *plan + u"\"],"_s)) << html.toStdString();
    // When the user carries its own class name, planNameFor must choose it over the shop's plan
    // name.
    if (state.user->className()) {
        EXPECT_EQ(*plan, *state.user->className()) << "the user's own plan name comes first";
    }
    EXPECT_TRUE(html.contains(u" Linux2.3.4\"]"_s)) << "the version from the package";
    // Neither the account uuid nor the subscription URL may reach the chat page's HTML.
    EXPECT_FALSE(html.contains(state.user->uuid()));
    EXPECT_FALSE(html.contains(state.subscribe->subscribeUrl()));
    // unnamedControls gives an empty string when the accessibility check finds nothing to report
    // on the page.
    EXPECT_EQ(unnamedControls(page), "");
}

TEST_F(ChatUiTest, TheBarTheLoadingLineAndTheCloseButton) {
    showShell();
    tap(bubble());
    CustomerServicePage* page = chatOnTop(m_navigator->stack());
    ASSERT_NE(page, nullptr);
    auto* line = page->findChild<ProgressLine*>();
    ASSERT_NE(line, nullptr);
    // Before the view reports any progress, the line shows as a running, indeterminate bar.
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->isIndeterminate());
    MemoryWebView* view = views().lastView();
    // A report of 40 percent becomes progress 0.4, which also switches the line to determinate.
    view->reportProgress(40);
    EXPECT_DOUBLE_EQ(page->progress(), 0.4);
    EXPECT_FALSE(line->isIndeterminate());
    // Finishing the load sets progress to 1.0 and hides the line.
    view->finishLoad(QUrl(u"data:text/html,"_s));
    EXPECT_DOUBLE_EQ(page->progress(), 1.0);
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(page->closeButton()->accessibleName(), u"关闭"_s);
    // The page's widgets live in the test window itself rather than in a window of their own.
    EXPECT_EQ(page->findChild<QWidget*>()->window(), m_window.get());

    // QPointer turns null once the view is destroyed; the removal may come after the click
    // returns, hence the polling below.
    const QPointer<MemoryWebView> guarded(view);
    page->closeButton()->click();
    EXPECT_EQ(m_navigator->stack()->top(), m_navigator->shell());
    ASSERT_TRUE(eventually([&] { return guarded.isNull(); })) << "the view goes with the page";
}

TEST_F(ChatUiTest, OnlyItsOwnPageLoadsAndWebAndMailLinksGoToTheDesktop) {
    showShell();
    tap(bubble());
    MemoryWebView* view = views().lastView();
    ASSERT_NE(view, nullptr);
    // The filter has to be installed on the view before any of the navigate calls mean anything.
    ASSERT_TRUE(view->hasNavigationFilter());
    // The first data: load is the page's own HTML and is allowed; any later data: URL is refused.
    EXPECT_TRUE(view->navigate(QUrl(u"data:text/html;charset=UTF-8,%3Chtml%3E"_s)));
    EXPECT_FALSE(view->navigate(QUrl(u"data:text/html;charset=UTF-8,%3Cp%3Eother"_s)))
        << "the own page loads once";
    // Every navigation away is refused. Only the https, http and mailto URLs are passed to the
    // opener, in order; file, javascript and other schemes are dropped without being opened.
    EXPECT_FALSE(view->navigate(QUrl(u"https://help.example.com/a"_s)));
    EXPECT_FALSE(view->navigate(QUrl(u"http://help.example.com/b"_s)));
    EXPECT_FALSE(view->navigate(QUrl(u"mailto:support@example.com"_s)));
    EXPECT_FALSE(view->navigate(QUrl(u"file:///etc/passwd"_s)));
    EXPECT_FALSE(view->navigate(QUrl(u"javascript:alert(1)"_s)));
    EXPECT_FALSE(view->navigate(QUrl(u"weixin://dl/business"_s)));
    EXPECT_EQ(opener().opened(), (QList<QUrl>{QUrl(u"https://help.example.com/a"_s),
                                              QUrl(u"http://help.example.com/b"_s),
                                              QUrl(u"mailto:support@example.com"_s)}));
    EXPECT_NE(chatOnTop(m_navigator->stack()), nullptr) << "the chat stays";
}

TEST_F(ChatUiTest, AViewThatCannotBeMadeSaysSoAndLeavesThePage) {
    showShell();
    // With the factory failing, the tap must leave the user on the shell and show a notice instead
    // of an empty chat page.
    views().setFailing(true);
    tap(bubble());
    EXPECT_TRUE(eventually([&] { return m_navigator->stack()->top() == m_navigator->shell(); }));
    EXPECT_TRUE(notices().contains(u"无法加载网页组件"_s)) << notices().join(u',').toStdString();
}

TEST_F(ChatUiTest, UnusableChatSettingsBuildNoPage) {
    showShell();
    const BuildSettings good = BuildSettings::current();
    // Each case breaks one setting: a website id that is not a uuid, a loader over plain http, or
    // a loader path with no host.
    const struct {
        QString websiteId;
        QString loaderUrl;
        QString notice;
    } cases[] = {
        {u"not-a-uuid"_s, good.chatLoaderUrl, u"在线客服的站点标识无效"_s},
        {good.chatWebsiteId, u"http://chat.example.com/l.js"_s, u"在线客服的脚本地址无效"_s},
        {good.chatWebsiteId, u"/l.js"_s, u"在线客服的脚本地址无效"_s},
    };
    // In each case the broken settings are made current, and the tap must push no page, make no
    // view and raise that case's notice.
    for (const auto& c : cases) {
        BuildSettings bad = good;
        bad.chatWebsiteId = c.websiteId;
        bad.chatLoaderUrl = c.loaderUrl;
        BuildSettings::setCurrent(bad);
        tap(bubble());
        EXPECT_EQ(m_navigator->stack()->top(), m_navigator->shell());
        EXPECT_EQ(views().createdCount(), 0);
        EXPECT_TRUE(notices().contains(c.notice)) << c.notice.toStdString();
    }
    // Restoring the good settings shows that the refusals left the bubble working; it also leaves
    // the settings valid for later tests.
    BuildSettings::setCurrent(good);
    tap(bubble());
    EXPECT_NE(chatOnTop(m_navigator->stack()), nullptr);
}

TEST_F(ChatUiTest, ADoubleClickOpensOneChat) {
    showShell();
    const QPoint centre = bubble()->rect().center();
    // A double click followed by a single click makes one view, and the stack holds only the shell
    // plus one chat.
    QTest::mouseDClick(bubble(), Qt::LeftButton, {}, centre);
    QTest::mouseClick(bubble(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(views().createdCount(), 1);
    EXPECT_EQ(m_navigator->stack()->depth(), 2);
}

TEST_F(ChatUiTest, TheBubbleSitsAboveTheBottomAndIsPulledBackWhenTheWindowShrinks) {
    showShell();
    CrispBubble* target = bubble();
    ASSERT_NE(target, nullptr);
    // In the 680-high window the bubble starts 520 from the top, i.e. 680 - 160.
    EXPECT_EQ(target->distanceFromTop(), 680 - 160);
    EXPECT_EQ(target->accessibleName(), u"在线客服"_s);
    const QRect shell = m_navigator->shell()->rect();
    // QRect::right() is one less than x+width, hence the +1. The widget reaches 8 past the edge
    // that keeps kRightGap from the shell's right side.
    EXPECT_EQ(target->geometry().right() - 8 + 1, shell.width() - CrispBubble::kRightGap)
        << "12 units from the right edge";
    // The navigator is resized by hand to follow the window, as in the fixture.
    m_window->resize(960, 300);
    m_navigator->setGeometry(m_window->rect());
    // At height 300 the old 520 no longer fits, so the bubble is pulled up to 300 - 72 = 228.
    EXPECT_TRUE(eventually([&] { return target->distanceFromTop() == 300 - 72; }));
    m_window->resize(960, 40);
    m_navigator->setGeometry(m_window->rect());
    // At height 40, 40 - 72 is negative, so the distance clamps to 0.
    EXPECT_TRUE(eventually([&] { return target->distanceFromTop() == 0; }))
        << "a tiny window clamps to the top";
}

TEST_F(ChatUiTest, ADragMovesTheBubbleVerticallyAndOpensNothing) {
    showShell();
    CrispBubble* target = bubble();
    // distanceFromTop is optional and has a value once the bubble is placed.
    const int before = *target->distanceFromTop();
    const QPoint start = target->rect().center();
    QTest::mousePress(target, Qt::LeftButton, {}, start);
    // Moves in the widget's own coordinates; the widget follows, so each step is relative.
    QTest::mouseMove(target, start + QPoint(40, -60));
    EXPECT_TRUE(target->isDragging());
    // A move of (40, -60) changes the distance by -60 only; x stays at shell width - kRightGap -
    // kDiameter - 8.
    EXPECT_EQ(target->distanceFromTop(), before - 60) << "only the vertical part moves it";
    EXPECT_EQ(target->geometry().x(),
              m_navigator->shell()->width() - CrispBubble::kRightGap - CrispBubble::kDiameter - 8);
    // Opacity eases to 0.6 during the drag and back to 1.0 after release, so both are polled.
    EXPECT_TRUE(eventually([&] { return qFuzzyCompare(target->opacity(), 0.6); }));
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->rect().center());
    EXPECT_FALSE(target->isDragging());
    EXPECT_TRUE(eventually([&] { return qFuzzyCompare(target->opacity(), 1.0); }));
    EXPECT_EQ(m_navigator->stack()->top(), m_navigator->shell()) << "a drag is not a tap";
    EXPECT_EQ(views().createdCount(), 0);

    QTest::mousePress(target, Qt::LeftButton, {}, start);
    // A 1000-unit upward drag is clamped at the top edge, giving 0.
    QTest::mouseMove(target, start + QPoint(0, -1000));
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->rect().center());
    EXPECT_EQ(target->distanceFromTop(), 0) << "never above the top";

    // A wobble within the drag distance is still a tap.
    const QPoint centre = target->rect().center();
    // A one-unit move stays under the drag threshold, so the release still counts as a tap and
    // opens the chat.
    QTest::mousePress(target, Qt::LeftButton, {}, centre);
    QTest::mouseMove(target, centre + QPoint(0, 1));
    QTest::mouseRelease(target, Qt::LeftButton, {}, centre + QPoint(0, 1));
    EXPECT_NE(chatOnTop(m_navigator->stack()), nullptr);
}

TEST_F(ChatUiTest, NeitherTheBubbleNorTheSignInButtonMakesAViewBeforeTheChatOpens) {
    showShell();
    // Switching to another shell tab must not remove the bubble.
    m_navigator->shell()->setCurrentIndex(2);
    // The signed-out pages are built without a parent, so the unique_ptr owns and deletes them.
    QWidget* signedOut = defaultRouterPages(*m_container).signedOut(nullptr);
    std::unique_ptr<QWidget> owner(signedOut);
    EXPECT_NE(signedOut->findChild<CrispFab*>(), nullptr);
    EXPECT_NE(bubble(), nullptr);
    // Neither page makes a web view until a chat actually opens.
    EXPECT_EQ(views().createdCount(), 0);
}

TEST_F(ChatUiTest, TheSignInScreensOpenTheChatWithNoAccountFacts) {
    // This test builds the signed-out navigator itself and does not use the shell.
    m_navigator = nullptr;
    auto* signedOut =
        qobject_cast<LoginNavigator*>(defaultRouterPages(*m_container).signedOut(m_window.get()));
    ASSERT_NE(signedOut, nullptr);
    signedOut->setGeometry(m_window->rect());
    // A zero-length transition lets pushes and pops take effect at once, so top() can be checked
    // right after each click.
    signedOut->stack()->setTransitionDuration(0);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));

    auto* fab = signedOut->loginPage()->findChild<CrispFab*>();
    ASSERT_NE(fab, nullptr);
    fab->click();
    CustomerServicePage* page = chatOnTop(signedOut->stack());
    ASSERT_NE(page, nullptr);
    const QString html = loadedHtml(views());
    // With no account, each of the four account facts carries the signed-out placeholder text.
    for (const char* key : {"Plan", "VIP_Time", "UsedTraffic", "AllTraffic"}) {
        EXPECT_TRUE(html.contains(u"  [\""_s + QLatin1String(key) + u"\", \"未登录\"]"_s)) << key;
    }
    EXPECT_TRUE(html.contains(u"  [\"Money\", \"Linux2.3.4\"]"_s));
    // No user:email command is embedded when nobody is signed in.
    EXPECT_FALSE(html.contains(u"user:email"_s));
    page->closeButton()->click();
    // Closing the chat returns to the login page that opened it.
    EXPECT_EQ(signedOut->stack()->top(), signedOut->loginPage());

    // The registration screen's button too.
    auto* registerButton = signedOut->loginPage()->findChild<QAbstractButton*>(u"registerButton"_s);
    ASSERT_NE(registerButton, nullptr);
    registerButton->click();
    auto* registerPage = qobject_cast<RegisterPage*>(signedOut->stack()->top());
    ASSERT_NE(registerPage, nullptr);
    registerPage->findChild<CrispFab*>()->click();
    EXPECT_NE(chatOnTop(signedOut->stack()), nullptr);
    // Each chat opened makes its own view: one from the login page and one from the register page.
    EXPECT_EQ(views().createdCount(), 2);
}

}  // namespace
}  // namespace veyra::chat_test
