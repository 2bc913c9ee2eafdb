/*
 * Drives the root window's router through a session on the demo backend and checks which page it
 * shows, whether it fades, and when old pages are deleted. RouterTest builds a container and a
 * NimboApp at 960×680. The page factories from TestPages make labels whose object names match the
 * route keys, so shownPage() reads the route straight off the current widget and made() counts how
 * often each page was built. Tests that expect a restored session call signInOnce() before the
 * container is built. A fade counts as running while a CrossFadeOverlay child exists under the
 * router.
 */
#include "pages/root/nimbo_router.h"

#include "pages/root/cross_fade_overlay.h"
#include "pages/root/nimbo_app.h"
#include "providers/app_container.h"
#include "support/coro_test.h"
#include "support/session/session_fixture.h"
#include "test_pages.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace veyra {
namespace {

// The root over a container on the demo backend, shown at the window's size.
class RouterTest : public SessionTest {
protected:
    // Waits until the window is exposed, because a hidden router switches without a fade (see
    // AHiddenRouterSwitchesWithoutAFade), so the fade checks need a visible window.
    void showRoot() {
        m_container = makeContainer();
        m_root = std::make_unique<NimboApp>(*m_container, m_pages.pages());
        m_root->resize(960, 680);
        m_root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_root.get()));
    }

    NimboRouter& router() const { return *m_root->router(); }
    // Returns an empty string when no page is current, so a comparison with a route name just
    // fails instead of dereferencing null.
    QString shownPage() const {
        QWidget* page = router().currentPage();
        return page ? page->objectName() : QString();
    }
    bool waitForPage(const QString& name) const {
        // Polls for up to 20 seconds, which leaves time for a session restore or sign-in to finish
        // on the event loop.
        return QTest::qWaitFor([&] { return shownPage() == name; }, 20000);
    }
    // The tests expect the overlay to go away once the fade ends, so its presence as a child
    // stands for a running fade.
    bool fading() const { return router().findChild<CrossFadeOverlay*>() != nullptr; }

    TestPages m_pages;
    std::unique_ptr<AppContainer> m_container;
    std::unique_ptr<NimboApp> m_root;
};

TEST_F(RouterTest, SplashWhileTheSessionRestoresThenTheShellFadesIn) {
    signInOnce();
    showRoot();
    EXPECT_EQ(shownPage(), QStringLiteral("splash"));
    EXPECT_EQ(router().currentPage()->geometry(), router().rect());
    bool fadedIn = false;
    // Records whether an overlay exists at the moment of the switch. A check after waitForPage
    // could miss a fade that had already finished.
    QObject::connect(&router(), &NimboRouter::pageChanged, &router(), [&] { fadedIn = fading(); });

    ASSERT_TRUE(waitForPage(QStringLiteral("main")));
    EXPECT_TRUE(fadedIn) << "the splash fades out over the new page";
    EXPECT_EQ(router().currentPage()->geometry(), router().rect());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !fading(); }, 5000));
    // Every TestPages page is a QLabel, so one label left means the splash page was deleted once
    // the fade ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return router().findChildren<QLabel*>().size() == 1; }, 5000))
        << "only the current page is left";
    // A restored session goes from splash straight to main, and the sign-in page is never built.
    EXPECT_EQ(m_pages.made(QStringLiteral("login")), 0);
}

TEST_F(RouterTest, NobodySignedInLeadsToTheSignInPage) {
    showRoot();
    ASSERT_TRUE(waitForPage(QStringLiteral("login")));
    EXPECT_EQ(m_pages.made(QStringLiteral("main")), 0);
}

TEST_F(RouterTest, SigningOutReplacesTheMainPageAndDeletesIt) {
    signInOnce();
    showRoot();
    ASSERT_TRUE(waitForPage(QStringLiteral("main")));
    QPointer<QWidget> shell = router().currentPage();

    // logout() is awaited, so the switch to login can be checked at once. The old page's deletion
    // is polled instead, and the QPointer turns null when that widget is destroyed.
    await(m_container->authNotifierProvider().logout());
    EXPECT_EQ(shownPage(), QStringLiteral("login"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shell.isNull(); }, 5000));
}

TEST_F(RouterTest, TheSameChoiceKeepsThePage) {
    showRoot();
    ASSERT_TRUE(waitForPage(QStringLiteral("login")));
    QPointer<QWidget> login = router().currentPage();
    QSignalSpy replaced(&router(), &NimboRouter::pageChanged);

    // A refused sign-in goes loading (with the signed-out value kept) and then to the error: the
    // sign-in page stays throughout, so what the user typed is not lost.
    auto& session = m_container->authNotifierProvider();
    EXPECT_TRUE(expectThrows<AppError>(
        session.login(backend().demoEmail(), QStringLiteral("wrong password"))));
    EXPECT_EQ(session.phase(), SessionPhase::error);
    // Gives any queued page switch a chance to run before the checks that none happened.
    QTest::qWait(50);
    EXPECT_EQ(router().currentPage(), login.data());
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_EQ(m_pages.made(QStringLiteral("login")), 1);

    // The right password then leads on to the main page.
    await(session.login(backend().demoEmail(), backend().demoPassword()));
    EXPECT_EQ(shownPage(), QStringLiteral("main"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return login.isNull(); }, 5000));
}

TEST_F(RouterTest, AHiddenRouterSwitchesWithoutAFade) {
    signInOnce();
    m_container = makeContainer();
    // This router is never shown. It still starts at splash and moves to main once the restore
    // finishes, but no fade overlay may appear.
    NimboRouter hidden(m_container->authNotifierProvider(), m_pages.pages());
    EXPECT_EQ(hidden.currentChoice(), RouteChoice::splash);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return hidden.currentChoice() == RouteChoice::main; }, 20000));
    EXPECT_EQ(hidden.findChild<CrossFadeOverlay*>(), nullptr);
}

TEST_F(RouterTest, MissingFactoriesStillGiveAPage) {
    m_container = makeContainer();
    // With empty RouterPages the router still builds a page, tagged with a routeKey property equal
    // to the current choice's key.
    NimboRouter bare(m_container->authNotifierProvider(), RouterPages{});
    EXPECT_NE(bare.currentPage(), nullptr);
    EXPECT_EQ(bare.currentPage()->property("routeKey").toString(), routeKey(*bare.currentChoice()));
}

}  // namespace
}  // namespace veyra
