/*
 * Exercises the node sheet's header actions against the demo backend over real sockets: the
 * latency test, the connectivity test, the update with its banner, and a failed first load. Each
 * run disables the other header actions until it ends, and the tests poll isRunning through
 * eventually. Latency results reach both the sheet's model and the container's shared latencies,
 * while connectivity results reach only the model. An update clears the shared latencies but keeps
 * the selected node selected.
 */
#include "nodes_ui_fixture.h"

#include "components/button.h"
#include "components/state_view.h"
#include "pages/nodes/node_sheet_parts.h"
#include "providers/node_display.h"

#include <QLabel>
#include <QToolButton>

namespace veyra::nodes_ui_test {
namespace {

// These are the subscription endpoints that setFault breaks, so that an update or a first load
// fails.
const QString kSubscriptionPaths = QStringLiteral("/sumapi/*");

TEST_F(NodesUiTest, LatencyTestShowsMillisecondsForListeningNodesAndTimeoutForRefusedOnes) {
    NodeSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The note is hidden before any latency run; the end of this test expects it shown once
    // results exist.
    EXPECT_FALSE(sheet->note()->isVisible());
    QTest::mouseClick(sheet->latencyButton(), Qt::LeftButton);
    // The run excludes the other header actions until it ends.
    EXPECT_EQ(sheet->latencyButton()->text(), QStringLiteral("测延迟中…"));
    EXPECT_FALSE(sheet->latencyButton()->isEnabled());
    EXPECT_FALSE(sheet->connectivityButton()->isEnabled());
    EXPECT_FALSE(sheet->updateButton()->isEnabled());
    ASSERT_TRUE(eventually([sheet] { return !sheet->latencyButton()->isRunning(); }));
    EXPECT_EQ(sheet->latencyButton()->text(), QStringLiteral("测延迟"));
    EXPECT_TRUE(sheet->updateButton()->isEnabled());

    const NodeListModel& model = *sheet->model();
    const ServerLatencies& shared = m_container->serverLatenciesProvider().value();
    int listening = 0;
    int refused = 0;
    // Every row must end with a known latency that is mirrored in the shared map. Ports the
    // backend accepts give 1 to 4999 ms and spoken text ending in ms. Refused ports give no value
    // and the time-out text.
    for (int row = 0; row < model.rowCount(); ++row) {
        const Server& server = model.servers().at(row);
        const NodeCardData card = model.card(row);
        ASSERT_TRUE(card.latencyKnown) << card.name.toStdString();
        ASSERT_TRUE(shared.contains(server.id()));
        EXPECT_EQ(shared.value(server.id()), card.latencyMs);
        const QString spoken = model.data(model.index(row), Qt::AccessibleTextRole).toString();
        EXPECT_TRUE(spoken.startsWith(server.name()));
        if (isAcceptingPort(server.port())) {
            ++listening;
            ASSERT_TRUE(card.latencyMs) << card.name.toStdString();
            EXPECT_GE(*card.latencyMs, 1);
            EXPECT_LT(*card.latencyMs, 5000);
            EXPECT_TRUE(spoken.endsWith(QStringLiteral("ms")));
        } else {
            ++refused;
            EXPECT_FALSE(card.latencyMs) << card.name.toStdString();
            EXPECT_TRUE(spoken.endsWith(QStringLiteral("超时")));
        }
    }
    // Both counts being above zero shows the demo data mixed accepting and refusing ports, so both
    // branches were checked.
    EXPECT_GT(listening, 0);
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(sheet->note()->isVisible());
    EXPECT_EQ(sheet->note()->text(),
              QStringLiteral("* 延迟为 TCP 连接耗时，仅供参考，不代表实际网速"));
}

TEST_F(NodesUiTest, ConnectivityTestMarksEachNodeInTheSheetOnly) {
    NodeSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->connectivityButton(), Qt::LeftButton);
    // During the connectivity run, its button shows the running text, and the latency and update
    // actions are disabled.
    EXPECT_EQ(sheet->connectivityButton()->text(), QStringLiteral("测试中…"));
    EXPECT_FALSE(sheet->latencyButton()->isEnabled());
    EXPECT_FALSE(sheet->updateButton()->isEnabled());
    ASSERT_TRUE(eventually([sheet] { return !sheet->connectivityButton()->isRunning(); }));
    const NodeListModel& model = *sheet->model();
    for (int row = 0; row < model.rowCount(); ++row) {
        const NodeCardData card = model.card(row);
        // reachable must be set on every row and must equal whether the backend accepts that row's
        // port.
        ASSERT_TRUE(card.reachable);
        EXPECT_EQ(*card.reachable, isAcceptingPort(model.servers().at(row).port()))
            << card.name.toStdString();
    }
    // A connectivity run writes nothing to the shared latencies.
    EXPECT_TRUE(m_container->serverLatenciesProvider().value().isEmpty());
}

TEST_F(NodesUiTest, ResultsArrivingAfterTheSheetClosedStillReachTheSharedLatencies) {
    NodeSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The sheet is closed right after the test starts. The shared map must still fill to one entry
    // per row counted here.
    const qsizetype count = sheet->model()->rowCount();
    sheet->testLatencies();
    sheet->closeButton()->click();
    ASSERT_TRUE(eventually([this] { return m_bar->sheet() == nullptr; }));
    EXPECT_TRUE(eventually(
        [this, count] { return m_container->serverLatenciesProvider().value().size() == count; }));
}

TEST_F(NodesUiTest, UpdateReportsSuccessThenTheCacheFallbackInTheBanner) {
    NodeSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    const qsizetype count = sheet->model()->rowCount();
    QTest::mouseClick(sheet->updateButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->updateButton()->text(), QStringLiteral("更新中…"));
    EXPECT_FALSE(sheet->updateButton()->isEnabled());
    // An update disables only its own button. On success, the banner reports the node count and is
    // styled as a success.
    EXPECT_TRUE(sheet->latencyButton()->isEnabled()) << "a test may run during an update";
    ASSERT_TRUE(eventually([sheet] { return sheet->banner()->isVisible(); }));
    EXPECT_EQ(sheet->banner()->text(), QStringLiteral("更新成功，共 %1 个节点").arg(count));
    EXPECT_TRUE(sheet->banner()->isSuccess());
    EXPECT_EQ(sheet->updateButton()->text(), QStringLiteral("更新"));

    // With the subscription paths failing, the banner must start with the cached-count prefix and
    // carry more text after it.
    setFault(kSubscriptionPaths, unavailable());
    sheet->updateNodes();
    ASSERT_TRUE(eventually([sheet] { return !sheet->updateButton()->isRunning(); }));
    const QString prefix = QStringLiteral("使用缓存节点（共%1个），更新失败：").arg(count);
    EXPECT_TRUE(sheet->banner()->text().startsWith(prefix))
        << sheet->banner()->text().toStdString();
    EXPECT_GT(sheet->banner()->text().size(), prefix.size());
    EXPECT_FALSE(sheet->banner()->isSuccess());

    // The close icon clears it at once; the timer would after three seconds.
    EXPECT_EQ(sheet->banner()->closeButton()->accessibleName(), QStringLiteral("关闭提示"));
    QTest::mouseClick(sheet->banner()->closeButton(), Qt::LeftButton);
    // It shrinks away rather than vanishing.
    EXPECT_TRUE(sheet->banner()->isVisible());
    // The poll lasts the reveal animation's length plus 400 ms of slack.
    EXPECT_TRUE(eventually([sheet] { return !sheet->banner()->isVisible(); },
                           std::chrono::milliseconds(NodeSheet::kBannerRevealMs + 400)));
    sheet->updateNodes();
    ASSERT_TRUE(eventually([sheet] { return sheet->banner()->isVisible(); }));
    // Left alone, the banner must still show kBannerMs minus 500 ms after it appears, and it must
    // be gone within a further 2 s.
    QTest::qWait(NodeSheet::kBannerMs - 500);
    EXPECT_TRUE(sheet->banner()->isVisible());
    EXPECT_TRUE(eventually([sheet] { return !sheet->banner()->isVisible(); },
                           std::chrono::milliseconds(2000)));
}

TEST_F(NodesUiTest, AnUpdateClearsMeasurementsAndKeepsTheSelectionOnTheSameNode) {
    NodeSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    const Server chosen = sheet->model()->servers().at(3);
    m_container->selectedServerProvider().set(chosen);
    sheet->testLatencies();
    ASSERT_TRUE(eventually([sheet] { return !sheet->latencyButton()->isRunning(); }));
    ASSERT_FALSE(m_container->serverLatenciesProvider().value().isEmpty());
    // Latencies measured before the update must be cleared from both the shared map and the model,
    // and the note hides. The selection set on row 3 survives, and row 3's card stays marked
    // selected.
    sheet->updateNodes();
    ASSERT_TRUE(eventually([sheet] { return !sheet->updateButton()->isRunning(); }));
    EXPECT_TRUE(m_container->serverLatenciesProvider().value().isEmpty());
    EXPECT_FALSE(sheet->model()->hasLatencies());
    EXPECT_TRUE(eventually([sheet] { return !sheet->note()->isVisible(); }));
    EXPECT_EQ(m_container->selectedServerProvider().value(), chosen);
    EXPECT_TRUE(sheet->model()->card(3).selected);
}

TEST_F(NodesUiTest, HeaderControlsAndTheCloseButtonHaveNames) {
    NodeSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->latencyButton()->accessibleName(), QStringLiteral("测延迟"));
    EXPECT_EQ(sheet->connectivityButton()->accessibleName(), QStringLiteral("连通性"));
    EXPECT_EQ(sheet->updateButton()->accessibleName(), QStringLiteral("更新"));
    EXPECT_EQ(sheet->closeButton()->accessibleName(), QStringLiteral("关闭"));
    // The list's accessible name only needs to be non-empty.
    EXPECT_FALSE(sheet->listView()->accessibleName().isEmpty());
}

TEST_F(NodesUiTest, AFailedFirstLoadOffersRetry) {
    // A fresh container whose first load fails; nothing has cached nodes yet.
    m_window.reset();
    // The window and bar are destroyed before the container they were built on, the same order as
    // in TearDown.
    m_container.reset();
    // The fault is in place before the new container exists, so its very first load fails.
    setFault(kSubscriptionPaths, unavailable());
    m_container = makeContainer([] { return std::make_unique<RecordingTunnel>(); });
    m_window = std::make_unique<QWidget>();
    m_window->resize(960, 680);
    m_bar = new NodeBar(*m_container, m_window.get());
    m_window->show();
    m_bar->openSheet();
    NodeSheet* sheet = m_bar->sheet();
    // With nothing cached, the list shows an error with the load-failed prefix. Clearing the
    // faults and pressing retry must then bring back content with rows.
    ASSERT_TRUE(
        eventually([sheet] { return sheet->listState()->state() == StateView::State::error; }));
    EXPECT_TRUE(sheet->listState()->errorText().startsWith(QStringLiteral("加载失败：")));
    m_backend->clearFaults();
    sheet->listState()->retryButton()->click();
    EXPECT_TRUE(
        eventually([sheet] { return sheet->listState()->state() == StateView::State::content; }));
    EXPECT_GT(sheet->model()->rowCount(), 0);
}

}  // namespace
}  // namespace veyra::nodes_ui_test
