/*
 * Tests the NimboApp root window and its ThemeController: the window title, the router filling the
 * window, a dark switch through a cross-fade, and system mode following a desktop palette from an
 * injected reader. It also covers routing to sign-in with the real pages and splash screenshots.
 * Each test builds its container from the SessionTest fixture. Because Theme::apply changes the
 * application-wide palette, the fixture puts the light look back when each test ends.
 */
#include "pages/root/nimbo_app.h"

#include "components/spinner.h"
#include "components/theme.h"
#include "pages/login/login_navigator.h"
#include "pages/root/cross_fade_overlay.h"
#include "pages/root/default_router_pages.h"
#include "pages/root/nimbo_router.h"
#include "pages/root/splash_screen.h"
#include "pages/root/theme_controller.h"
#include "platform/memory/memory_window_manager.h"
#include "providers/app_container.h"
#include "support/session/session_fixture.h"
#include "test_pages.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace veyra {
namespace {

// Assumes the running application object is a QApplication.
QApplication& application() {
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

QPalette desktopPalette(bool dark) {
    // Only the Window colour differs between the two palettes, so it alone tells dark from light
    // in these tests.
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xf0, 0xf0, 0xf0));
    return palette;
}

class NimboAppTest : public SessionTest {
protected:
    ~NimboAppTest() override { Theme::apply(application(), ThemeMode::light); }

    TestPages m_pages;
};

TEST_F(NimboAppTest, NamesTheWindowAndFillsItWithTheRouter) {
    const auto container = makeContainer();
    NimboApp root(*container, m_pages.pages());
    EXPECT_EQ(m_platform.windowManager->title(), QStringLiteral("Veyra"));
    root.resize(960, 680);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    // The router's geometry must equal the window's whole rect.
    EXPECT_EQ(root.router()->geometry(), root.rect());
}

TEST_F(NimboAppTest, ASwitchToDarkRepaintsWithTheDarkSchemeThroughAFade) {
    const auto container = makeContainer();
    container->themeModeProvider().set(ThemeMode::light);
    NimboApp root(*container, m_pages.pages());
    root.resize(480, 560);
    root.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
    EXPECT_FALSE(Theme::colors().dark);
    // The pixel at (4, 4) is taken as bare window surface, so it must equal the theme's surface
    // colour.
    const QRgb lightSurface = root.grab().toImage().pixel(4, 4);
    EXPECT_EQ(lightSurface, Theme::colors().surface.rgb());

    container->themeModeProvider().set(ThemeMode::dark);
    EXPECT_TRUE(Theme::colors().dark);
    EXPECT_TRUE(root.themeController()->isDark());
    // The overlay exists right after the switch and must be gone within 5 s; only then does the
    // grab show the dark surface.
    EXPECT_NE(root.findChild<CrossFadeOverlay*>(), nullptr) << "the old look fades out";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return root.findChild<CrossFadeOverlay*>() == nullptr; }, 5000));
    EXPECT_EQ(root.grab().toImage().pixel(4, 4), Theme::colors().surface.rgb());
    EXPECT_NE(root.grab().toImage().pixel(4, 4), lightSurface);
}

TEST_F(NimboAppTest, SystemModeFollowsTheDesktopWithoutReactingToItsOwnPalette) {
    const auto container = makeContainer();
    auto& mode = container->themeModeProvider();
    mode.set(ThemeMode::system);
    bool desktopDark = false;
    int desktopReads = 0;
    // The injected reader stands in for the desktop and counts how often it is consulted.
    ThemeController controller(application(), mode, [&](QApplication&) {
        ++desktopReads;
        return desktopPalette(desktopDark);
    });
    controller.start();
    EXPECT_FALSE(controller.isDark());

    // The desktop turns dark: one notification burst, one look, one new theme.
    desktopDark = true;
    // The same palette-change event sent twice models one burst; only one more desktop read may
    // follow.
    QEvent paletteChange(QEvent::ApplicationPaletteChange);
    QCoreApplication::sendEvent(&application(), &paletteChange);
    QCoreApplication::sendEvent(&application(), &paletteChange);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller.isDark(); }, 2000));
    EXPECT_TRUE(Theme::colors().dark);
    EXPECT_EQ(desktopReads, 2) << "once at start, once for the burst";

    // Applying it changed the application palette itself; that must not start another round.
    const int applies = controller.applyCount();
    QTest::qWait(100);
    EXPECT_EQ(controller.applyCount(), applies);
    EXPECT_EQ(desktopReads, 2);

    // A fixed mode ignores the desktop.
    mode.set(ThemeMode::light);
    // Switching to a fixed mode takes effect at once, and later palette events neither read the
    // desktop nor change the look.
    EXPECT_FALSE(controller.isDark());
    QCoreApplication::sendEvent(&application(), &paletteChange);
    QTest::qWait(50);
    EXPECT_FALSE(controller.isDark());
    EXPECT_EQ(desktopReads, 2);
}

TEST_F(NimboAppTest, ReadsTheDesktopPaletteAndRestoresItsOwn) {
    Theme::apply(application(), ThemeMode::dark);
    const QPalette own = application().palette();
    // Reading the desktop palette must leave the application's dark palette in place and return a
    // different Window colour.
    const QPalette desktop = ThemeController::readDesktopPalette(application());
    EXPECT_EQ(application().palette(), own);
    EXPECT_NE(desktop.color(QPalette::Window), own.color(QPalette::Window));
}

TEST_F(NimboAppTest, TheAppsPagesPutTheSignInScreensUpWhenNobodyIsSignedIn) {
    const auto container = makeContainer();
    // With no signed-in session, the default pages must reach the login choice within 20 s and
    // show a LoginNavigator.
    NimboApp root(*container, defaultRouterPages(*container));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return root.router()->currentChoice() == RouteChoice::login; }, 20000));
    EXPECT_NE(qobject_cast<LoginNavigator*>(root.router()->currentPage()), nullptr);
}

// The splash in both looks, at the window's size. VEYRA_WRITE_SCREENSHOTS=1 keeps the pictures
// in docs/screenshots.
TEST_F(NimboAppTest, SplashScreenshots) {
    QTemporaryDir scratch;
    const QString dir = qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")
                            ? QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots")
                            : scratch.path();
    // The target directory is created first, so the saves have somewhere to go.
    QDir().mkpath(dir);
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const auto container = makeContainer();
        container->themeModeProvider().set(mode);
        // The splash in every place, so that the picture does not depend on how fast the
        // session restores itself.
        RouterPages pages = defaultRouterPages(*container);
        pages.signedOut = pages.splash;
        pages.signedIn = pages.splash;
        NimboApp root(*container, pages);
        root.resize(960, 680);
        root.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&root));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return root.router()->currentChoice() == RouteChoice::login; }, 20000));
        // Waits for any cross-fade to end, so it does not cover the grab.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return root.findChild<CrossFadeOverlay*>() == nullptr; }, 5000));
        // The router reports the login choice, but since every slot holds the splash, the page
        // shown is a SplashScreen.
        auto* splash = qobject_cast<SplashScreen*>(root.router()->currentPage());
        ASSERT_NE(splash, nullptr);
        const QImage shot = root.grab().toImage();
        EXPECT_EQ(shot.size(), QSize(960, 680));
        EXPECT_EQ(shot.pixel(4, 4), Theme::colors().surface.rgb());
        // The spinner's centre must lie within 2 px of (480, 340), the middle of the 960 × 680
        // window.
        const QPoint centre = splash->spinner()->geometry().center();
        EXPECT_NEAR(centre.x(), 480, 2);
        EXPECT_NEAR(centre.y(), 340, 2);
        const QString name = mode == ThemeMode::light ? QStringLiteral("splash_light.png")
                                                      : QStringLiteral("splash_dark.png");
        EXPECT_TRUE(shot.save(QDir(dir).filePath(name)));
    }
}

}  // namespace
}  // namespace veyra
