/*
 * Drives the node bar and its sheet through the NodesUiTest fixture. It covers the empty bar,
 * picking a node by mouse while connected or disconnected, choosing through an accessibility
 * action, taps ignored while the tunnel switches, and the latency label. Picks go through clickRow
 * on the sheet's list. Results are read back from the container's selected-server and latency
 * providers, the recording tunnel's connect log and the bar's text accessors. Closing is animated,
 * so each check that the sheet went away polls with eventually.
 */
#include <QAccessible>
#include <QListView>
#include "nodes_ui_fixture.h"

#include "providers/node_display.h"

namespace veyra::nodes_ui_test {
namespace {

// With nothing selected, the bar shows the globe and the prompt and leaves protocol, rate and
// latency blank. The accessible description repeats the prompt.
TEST_F(NodesUiTest, WithoutASelectionTheBarShowsTheGlobeAndThePrompt) {
    EXPECT_EQ(m_bar->accessibleName(), QStringLiteral("切换节点"));
    EXPECT_EQ(m_bar->flagText(), QStringLiteral("🌐"));
    EXPECT_EQ(m_bar->nameText(), QStringLiteral("点击选择节点"));
    EXPECT_TRUE(m_bar->protocolText().isEmpty());
    EXPECT_TRUE(m_bar->rateText().isEmpty());
    EXPECT_TRUE(m_bar->latencyLabel().isEmpty());
    EXPECT_EQ(m_bar->accessibleDescription(), QStringLiteral("点击选择节点"));
}

TEST_F(NodesUiTest, PickingWhileConnectedReconnectsThroughThePickedNodeAndCloses) {
    // Setting the recording tunnel to connected before the pick makes the selection also trigger a
    // reconnect.
    tunnel().become(TunnelStatus::connected);
    NodeSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    // The server is copied before the click, so the checks compare against what row 2 held when it
    // was picked.
    const Server picked = sheet->model()->servers().at(2);
    clickRow(sheet, 2);

    // Exactly one connect is recorded, through the picked server, and it carries a non-empty uuid.
    ASSERT_EQ(tunnel().connects.size(), 1);
    EXPECT_EQ(tunnel().connects.front(), picked);
    EXPECT_FALSE(tunnel().uuids.front().isEmpty()) << "the signed-in account's uuid";
    EXPECT_EQ(m_container->selectedServerProvider().value(), picked);
    EXPECT_TRUE(eventually([this] { return m_bar->sheet() == nullptr; }));
    EXPECT_EQ(m_bar->nameText(), picked.name());
    EXPECT_EQ(m_bar->flagText(), barFlagFor(picked.name()));
    EXPECT_EQ(m_bar->protocolText(), picked.type().toUpper());
    // The rate label is the fixed prefix, then the server's rate text, then a trailing x.
    EXPECT_EQ(m_bar->rateText(), QStringLiteral("倍率 ") + picked.rate() + QStringLiteral("x"));
    EXPECT_TRUE(m_bar->accessibleDescription().startsWith(picked.name()));
}

TEST_F(NodesUiTest, PickingWhileDisconnectedOnlySelects) {
    NodeSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    const Server picked = sheet->model()->servers().at(1);
    clickRow(sheet, 1);
    // While disconnected, the pick changes the selection, but the tunnel records no connect.
    EXPECT_TRUE(tunnel().connects.isEmpty());
    EXPECT_EQ(m_container->selectedServerProvider().value(), picked);
    EXPECT_TRUE(eventually([this] { return m_bar->sheet() == nullptr; }));
}

TEST_F(NodesUiTest, AnAssistiveToolChoosesANodeWhileArrowKeysOnlyMove) {
    NodeSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    QListView* list = sheet->listView();
    list->setFocus();
    list->setCurrentIndex(sheet->model()->index(0));
    // Two Down presses move the current index from row 0 to row 2 without selecting anything, and
    // the sheet stays open.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_FALSE(m_container->selectedServerProvider().value()) << "moving picks nothing";
    EXPECT_EQ(m_bar->sheet(), sheet);

    // What a screen reader does when the user chooses an item: the item's one action.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(view, nullptr);
    // The final check expects the action of accessible child 3 to choose row 3 of the model.
    QAccessibleInterface* item = view->child(3);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->actionInterface(), nullptr);
    ASSERT_FALSE(item->actionInterface()->actionNames().isEmpty());
    // Triggering the item's first action does what a screen reader's activate does: unlike the
    // arrow keys, it selects and closes the sheet.
    item->actionInterface()->doAction(item->actionInterface()->actionNames().constFirst());
    EXPECT_EQ(m_container->selectedServerProvider().value(), sheet->model()->servers().at(3));
    EXPECT_TRUE(eventually([this] { return m_bar->sheet() == nullptr; }));
}

TEST_F(NodesUiTest, CardsIgnoreTapsWhileTheTunnelSwitches) {
    tunnel().become(TunnelStatus::switching);
    NodeSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    clickRow(sheet, 0);
    // The pause gives any queued reaction to the click time to run before the test asserts that
    // none happened.
    QTest::qWait(50);
    EXPECT_FALSE(m_container->selectedServerProvider().value());
    EXPECT_TRUE(tunnel().connects.isEmpty());
    EXPECT_EQ(m_bar->sheet(), sheet);
    EXPECT_FALSE(sheet->isClosing());
}

TEST_F(NodesUiTest, TheBarShowsTheSelectedNodesLastLatency) {
    NodeSheet* sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    clickRow(sheet, 0);
    const Server picked = *m_container->selectedServerProvider().value();
    EXPECT_TRUE(m_bar->latencyLabel().isEmpty()) << "never probed";
    // The label stays empty until the provider holds an entry for this server. A nullopt entry
    // reads as the time-out text, and 120 reads as 120ms.
    m_container->serverLatenciesProvider().set({{picked.id(), std::nullopt}});
    EXPECT_EQ(m_bar->latencyLabel(), QStringLiteral("超时"));
    m_container->serverLatenciesProvider().set({{picked.id(), 120}});
    EXPECT_EQ(m_bar->latencyLabel(), QStringLiteral("120ms"));
}

}  // namespace
}  // namespace veyra::nodes_ui_test
