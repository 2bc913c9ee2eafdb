/*
 * Renders the login, register and forgot-password pages in the light and dark themes, checks their
 * shared layout, and saves each grab as a PNG. It also has a unit check of the logo's image
 * fallback. Each screen is built fresh through a factory lambda over the fixture's container, so a
 * page made under one theme is never reused under the other.
 */
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <functional>

#include "components/theme.h"
#include "pages/chat/crisp_fab.h"
#include "pages/forgot_password/forgot_password_page.h"
#include "pages/login/login_page.h"
#include "pages/login/logo_mark.h"
#include "pages/register/register_page.h"
#include "sign_in_fixture.h"

namespace veyra {
namespace {

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS is set, else into a scratch folder,
// so an ordinary test run leaves the tree alone.
QString screenshotDir(const QTemporaryDir& scratch) {
    if (qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")) {
        return QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots");
    }
    return scratch.path();
}

// With a path that does not resolve, the mark stops showing an image, and its size hint becomes
// the 84 by 84 the test pins.
TEST(LogoMarkTest, FallsBackToTheIconWhenTheImageIsMissing) {
    LogoMarkStyle style;
    style.imagePath = LogoMark::appLogoPath();
    EXPECT_TRUE(LogoMark(style).showsImage());
    style.imagePath = QStringLiteral(":/icons/no-such-logo.svg");
    LogoMark fallback(style);
    EXPECT_FALSE(fallback.showsImage());
    EXPECT_EQ(fallback.sizeHint(), QSize(84, 84));
}

class SignInScreenshotsTest : public SignInTest {};

TEST_F(SignInScreenshotsTest, EachScreenInLightAndDark) {
    settleSession();
    QTemporaryDir scratch;
    // Theme::apply needs the QApplication itself, so the core instance is cast, and the test stops
    // if the process has no widgets application.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const std::vector<std::pair<QString, std::function<QWidget*()>>> screens = {
        {QStringLiteral("login"), [this] { return new LoginPage(*m_container); }},
        {QStringLiteral("register"), [this] { return new RegisterPage(*m_container); }},
        {QStringLiteral("forgot_password"),
         [this] { return new ForgotPasswordPage(*m_container); }},
    };
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        Theme::apply(*app, mode);
        for (const auto& [name, make] : screens) {
            SCOPED_TRACE(name.toStdString());
            std::unique_ptr<QWidget> page(make());
            // A 960 by 680 page puts its horizontal centre at x 480, which the column check below
            // relies on.
            page->resize(960, 680);
            page->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
            // The short wait lets layout and painting settle after exposure, before measuring and
            // grabbing.
            QTest::qWait(50);
            // One column at most 480 wide, centred.
            auto* column = page->findChild<QWidget*>(QStringLiteral("signInColumn"));
            ASSERT_NE(column, nullptr);
            EXPECT_EQ(column->width(), 480);
            // The column's centre, mapped into page coordinates, must land within two pixels of
            // 480, half the page width.
            EXPECT_NEAR(column->mapTo(page.get(), column->rect().center()).x(), 480, 2);
            EXPECT_NE(page->findChild<CrispFab*>(), nullptr);

            const QImage image = page->grab().toImage();
            // The pixel at (4,4) must match the theme's surface colour, which shows that the page
            // background follows the applied theme.
            EXPECT_EQ(image.pixelColor(4, 4).rgb(), Theme::colors().surface.rgb());
            const QString file = name + (mode == ThemeMode::light ? QStringLiteral("_light.png")
                                                                  : QStringLiteral("_dark.png"));
            // Files are named after the screen and the theme; for example, login_dark.png.
            EXPECT_TRUE(image.save(QDir(screenshotDir(scratch)).filePath(file)));
        }
    }
    // The theme is application-wide, so light is applied again once the loop has left it dark.
    Theme::apply(*app, ThemeMode::light);
}

}  // namespace
}  // namespace veyra
