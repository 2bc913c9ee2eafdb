/*
 * Renders the signed-in shell in the light and dark themes, and again with the tunnel in an error
 * state, saving each grab as a PNG. screenshotDir chooses between the source tree and a scratch
 * folder. Each shot waits for repainting before the window is grabbed.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "pages/shell/error_banner.h"
#include "shell_ui_fixture.h"

namespace veyra::shell_ui_test {
namespace {

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS is set, else into a scratch folder,
// so an ordinary test run leaves the tree alone.
QString screenshotDir(const QTemporaryDir& scratch) {
    // The variable only has to be set; any value, including an empty one, counts.
    if (qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")) {
        // VEYRA_SOURCE_DIR is a string macro joined to the literal at compile time.
        return QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots");
    }
    return scratch.path();
}

TEST_F(ShellUiTest, RendersInLightDarkAndWithTheErrorBanner) {
    // The scratch folder and everything saved into it are removed when it goes out of scope.
    QTemporaryDir scratch;
    const QDir dir(screenshotDir(scratch));
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ASSERT_EQ(m_window->size(), QSize(960, 680));

    const QList<QPair<ThemeMode, QString>> shots = {
        {ThemeMode::light, QStringLiteral("shell_light.png")},
        {ThemeMode::dark, QStringLiteral("shell_dark.png")}};
    for (const auto& [mode, name] : shots) {
        Theme::apply(*app, mode);
        // Gives the theme change time to repaint before the grab.
        QTest::qWait(400);
        const QImage image = m_window->grab().toImage();
        EXPECT_EQ(image.size(), QSize(960, 680));
        EXPECT_TRUE(image.save(dir.filePath(name)));
    }

    // Goes back to light and the first page, so the banner shot shows the light theme.
    Theme::apply(*app, ThemeMode::light);
    m_shell->setCurrentIndex(0);
    // Error status with a two-line message and one log line, which is expected to show the error
    // banner.
    tunnel().become(TunnelStatus::error,
                    QStringLiteral("sing-box 启动失败：本地端口 10808 已被其他程序占用\n"
                                   "FATAL[0000] start service: listen tcp 127.0.0.1:10808"),
                    {QStringLiteral("FATAL[0000] start service: bind: address in use")});
    QTest::qWait(400);
    ASSERT_TRUE(m_shell->errorBanner()->isVisible());
    EXPECT_TRUE(m_window->grab().save(dir.filePath(QStringLiteral("shell_error_banner.png"))));
}

}  // namespace
}  // namespace veyra::shell_ui_test
