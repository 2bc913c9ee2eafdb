/*
 * Captures the node sheet with connectivity and latency results in both themes, as
 * node_sheet_light.png and node_sheet_dark.png. For each theme it opens the sheet, selects row 1,
 * and runs the connectivity test and then the latency test, waiting until each button stops
 * running. It then grabs the 960x680 window and closes the sheet, so the next pass opens a fresh
 * one.
 */
#include <QDir>
#include <QTemporaryDir>

#include "nodes_ui_fixture.h"

namespace veyra::nodes_ui_test {
namespace {

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS is set, else into a scratch folder,
// so an ordinary test run leaves the tree alone.
QString screenshotDir(const QTemporaryDir& scratch) {
    if (qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")) {
        return QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots");
    }
    return scratch.path();
}

TEST_F(NodesUiTest, NodeSheetInLightAndDarkWithMeasurements) {
    QTemporaryDir scratch;
    const QDir dir(screenshotDir(scratch));
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);

    const QList<QPair<ThemeMode, QString>> shots = {
        {ThemeMode::light, QStringLiteral("node_sheet_light.png")},
        {ThemeMode::dark, QStringLiteral("node_sheet_dark.png")}};
    for (const auto& [mode, name] : shots) {
        Theme::apply(*app, mode);
        NodeSheet* sheet = openSheet();
        ASSERT_NE(sheet, nullptr);
        m_container->selectedServerProvider().set(sheet->model()->servers().at(1));
        sheet->testConnectivity();
        ASSERT_TRUE(eventually([sheet] { return !sheet->connectivityButton()->isRunning(); }));
        sheet->testLatencies();
        ASSERT_TRUE(eventually([sheet] { return !sheet->latencyButton()->isRunning(); }));
        // The pause lets the results repaint before the grab.
        QTest::qWait(300);
        const QImage image = m_window->grab().toImage();
        EXPECT_EQ(image.size(), QSize(960, 680));
        EXPECT_TRUE(image.save(dir.filePath(name)));
        sheet->closeButton()->click();
        ASSERT_TRUE(eventually([this] { return m_bar->sheet() == nullptr; }));
    }
}

}  // namespace
}  // namespace veyra::nodes_ui_test
