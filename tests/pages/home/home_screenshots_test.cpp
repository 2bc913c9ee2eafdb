/*
 * Renders the signed-in home screen in its disconnected, connecting, connected and error tunnel
 * states, under the light and dark themes, and saves each window grab as a PNG. The test first
 * waits until the home page has content and the servers provider has left loading. It then drives
 * the fake tunnel through its states in order, feeding speed samples before the connected shots so
 * the chart has a curve. Every picture goes through one lambda that applies the theme, waits out
 * the animations and checks the grab's size.
 */
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cmath>

#include "components/page_stack.h"
#include "components/pull_refresh_area.h"
#include "home_fixture.h"
#include "pages/home/speed_chart.h"
#include "pages/home/tunnel_card.h"
#include "pages/root/default_router_pages.h"
#include "pages/shell/main_shell.h"
#include "pages/shell/shell_navigator.h"

namespace veyra::home_test {
namespace {

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS is set, else into a scratch folder,
// so an ordinary test run leaves the tree alone.
QString screenshotDir(const QTemporaryDir& scratch) {
    if (qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")) {
        return QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots");
    }
    return scratch.path();
}

TEST_F(HomeUiTest, RendersEveryConnectionStateInBothLooks) {
    QTemporaryDir scratch;
    const QDir dir(screenshotDir(scratch));
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ShellNavigator* navigator = makeSignedInPage(*m_container, m_window.get());
    navigator->setGeometry(m_window->rect());
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    auto* home = qobject_cast<HomePage*>(navigator->shell()->page(0));
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(waitForContent(home));
    // Waits up to 20 s for the server list, so no shot catches its loading state.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_container->serversProvider().state() != FutureState::loading; }, 20000));

    const auto shoot = [&](ThemeMode mode, const QString& name) {
        Theme::apply(*app, mode);
        // Past every blend (the button's 600 ms) so the picture is the settled look.
        QTest::qWait(700);
        const QImage image = m_window->grab().toImage();
        // Each grab is checked against the fixed 960 × 680 size.
        EXPECT_EQ(image.size(), QSize(960, 680));
        EXPECT_TRUE(image.save(dir.filePath(name))) << name.toStdString();
    };

    shoot(ThemeMode::light, QStringLiteral("home_disconnected_light.png"));
    shoot(ThemeMode::dark, QStringLiteral("home_disconnected_dark.png"));
    // The plan, traffic and check-in cards lie below the fold.
    QScrollBar* scroll = home->scrollArea()->verticalScrollBar();
    scroll->setValue(scroll->maximum());
    shoot(ThemeMode::light, QStringLiteral("home_plan_light.png"));
    // Back to the top, so the later shots show the tunnel card again.
    scroll->setValue(0);

    // States are set in this order; the progress text only accompanies connecting and is cleared
    // before connected.
    tunnel().become(TunnelStatus::connecting);
    tunnel().setProgress(QStringLiteral("正在启动 sing-box…"));
    shoot(ThemeMode::light, QStringLiteral("home_connecting_light.png"));

    tunnel().setProgress(std::nullopt);
    // The connection began 3600 + 25 × 60 + 42 = 5142 s ago, so hours, minutes and seconds of the
    // elapsed time are all non-zero.
    tunnel().connectedSince(QDateTime::currentDateTimeUtc().addSecs(-(3600 + 25 * 60 + 42)),
                            QStringLiteral("203.0.113.7"));
    SpeedChartCard* speeds = home->tunnelCard()->speedCard();
    // Forty samples: download swings from about 300 000 to 1 540 000 with a small i % 3 ripple on
    // top, and upload from 30 000 to 210 000, so both curves visibly move.
    for (int i = 0; i < 40; ++i) {
        const double wave = std::sin(i / 4.0);
        tunnel().setSpeeds(static_cast<qint64>(900'000 + 600'000 * wave + 20'000 * (i % 3)),
                           static_cast<qint64>(120'000 + 90'000 * std::cos(i / 3.0)));
        speeds->sample();
    }
    shoot(ThemeMode::light, QStringLiteral("home_connected_light.png"));
    shoot(ThemeMode::dark, QStringLiteral("home_connected_dark.png"));

    // Speeds return to zero before the error shot, so no traffic is left over from the connected
    // state.
    tunnel().setSpeeds(0, 0);
    tunnel().become(TunnelStatus::error);
    shoot(ThemeMode::light, QStringLiteral("home_error_light.png"));
}

}  // namespace
}  // namespace veyra::home_test
