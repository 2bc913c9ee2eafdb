/*
 * Captures the notices UI: the panel sheet in both themes, a detail dialog in light, and the
 * urgent banner in both themes, each saved under its own PNG name. Marking posts 103 and 102 read
 * first makes the panel show read and unread tiles together. Each panel and the detail overlay is
 * closed and given time to animate away before the next capture. The banner is hosted in a padded
 * strip widget of its own rather than in the fixture's window.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "notices_fixture.h"
#include "pages/notices/notice_detail_dialog.h"
#include "pages/notices/notice_panel_sheet.h"
#include "pages/notices/notice_tile.h"
#include "pages/notices/urgent_notice_banner.h"

namespace veyra::notices_test {
namespace {

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS is set, else into a scratch folder,
// so an ordinary test run leaves the tree alone.
QString screenshotDir(const QTemporaryDir& scratch) {
    if (qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")) {
        return QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots");
    }
    return scratch.path();
}

TEST_F(NoticesTest, RendersThePanelTheDetailAndTheUrgentBanner) {
    QTemporaryDir scratch;
    const QDir dir(screenshotDir(scratch));
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Two posts read, so the panel shows both faces of a tile.
    m_container->tgNoticeReadProvider().markAllRead({103, 102});

    for (const auto& [mode, name] :
         {std::pair{ThemeMode::light, QStringLiteral("notices_panel_light.png")},
          std::pair{ThemeMode::dark, QStringLiteral("notices_panel_dark.png")}}) {
        Theme::apply(*app, mode);
        NoticePanelSheet* panel = showNoticePanel(m_window.get(), *m_container);
        QTest::qWait(500);
        // The panel must hold one tile for each of the six demo posts.
        EXPECT_EQ(panel->tiles().size(), 6);
        EXPECT_TRUE(m_window->grab().save(dir.filePath(name)));
        panel->closeWithResult(0);
        QTest::qWait(400);
    }

    Theme::apply(*app, ThemeMode::light);
    showNoticeDetail(m_window.get(), notices().first());
    QTest::qWait(500);
    EXPECT_TRUE(m_window->grab().save(dir.filePath(QStringLiteral("notice_detail_light.png"))));
    // The detail is closed by closing every ModalOverlay child of the window with result 0.
    for (auto* overlay : m_window->findChildren<ModalOverlay*>()) {
        overlay->closeWithResult(0);
    }
    QTest::qWait(400);

    for (const auto& [mode, name] :
         {std::pair{ThemeMode::light, QStringLiteral("urgent_banner_light.png")},
          std::pair{ThemeMode::dark, QStringLiteral("urgent_banner_dark.png")}}) {
        Theme::apply(*app, mode);
        // The strip is rebuilt for each theme and auto-fills its background from the palette. At
        // 680 by 90 with 16 px margins, the banner gets a row 648 px wide.
        QWidget strip;
        strip.setAutoFillBackground(true);
        auto* column = new QVBoxLayout(&strip);
        column->setContentsMargins(16, 16, 16, 16);
        column->addWidget(new UrgentNoticeBanner(*m_container, &strip));
        strip.resize(680, 90);
        strip.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
        QTest::qWait(200);
        EXPECT_TRUE(strip.grab().save(dir.filePath(name)));
    }
}

}  // namespace
}  // namespace veyra::notices_test
