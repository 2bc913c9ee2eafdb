#include "app_main.h"
#include "pages/root/nimbo_app.h"
#include "pages/root/nimbo_router.h"
#include "platform/gui/qt_window_manager.h"
#include "platform/memory/memory_platform.h"
#include "support/coro_test.h"

#include <QDir>
#include <QImage>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace veyra {
namespace {

// Configuration hosts that refuse at once (nothing listens on port 1), so startup goes straight
// on with the defaults.
StartupOptions startupWithRefusingConfigHosts() {
    RemoteConfig::Options config =
        RemoteConfig::Options::fromBuildSettings(BuildSettings::compiled());
    config.candidates = {QStringLiteral("https://127.0.0.1:1/a.bin"),
                         QStringLiteral("https://127.0.0.1:1/b.bin")};
    StartupOptions options;
    options.remoteConfigOptions = config;
    return options;
}

int distinctColours(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2) {
            colours.insert(image.pixel(x, y));
        }
    }
    return static_cast<int>(colours.size());
}

// The real window manager on a real window: what a user sees once startup has finished. Set
// VEYRA_SCREENSHOT_DIR to keep the picture (docs/screenshots/startup.png comes from here).
TEST(StartupScreenshot, TheWindowOpensAtItsSizeWithTheRootDrawn) {
    QWidget window;
    MemoryPlatform memory = makeMemoryPlatform();
    memory.platform.windowManager = std::make_shared<QtWindowManager>(&window);

    await(appMain(memory.platform, &window, startupWithRefusingConfigHosts()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const auto* root = window.findChild<NimboApp*>();
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return root->router()->currentChoice() == RouteChoice::login; }, 10000));
    QTest::qWait(300);  // the fade from the splash
    EXPECT_EQ(window.size(), QSize(960, 680));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Veyra"));

    const QImage shot = window.grab().toImage();
    // Anti-aliased text gives many shades; an empty page gives one or two.
    EXPECT_GT(distinctColours(shot), 8);

    const QString directory = qEnvironmentVariable("VEYRA_SCREENSHOT_DIR");
    if (!directory.isEmpty()) {
        QDir().mkpath(directory);
        EXPECT_TRUE(shot.save(directory + QStringLiteral("/startup.png")));
    }
}

}  // namespace
}  // namespace veyra
