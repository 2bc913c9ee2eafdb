/*
 * Tests the app-route helpers and the rules page's overlays: the add-app sheet, the custom-app
 * dialog, the app options sheet and the server picker. The functions splitDomainText,
 * iconLetterFor and buildCustomRoute turn typed text into an AppRoute. The UI tests open each
 * overlay through the page, act on it and check the app routes provider. The options sheet edits a
 * working copy of a route, which reaches the provider only through its save button, while delete
 * acts at once. The picker opened from the sheet sets or clears the node in that working copy.
 */
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QToolButton>

#include "components/button.h"
#include "components/switch_row.h"
#include "components/text_field.h"
#include "pages/rules/add_app_sheet.h"
#include "pages/rules/app_options_sheet.h"
#include "pages/rules/custom_app_dialog.h"
#include "pages/rules/custom_app_route.h"
#include "pages/rules/rules_widgets.h"
#include "pages/rules/server_picker_sheet.h"
#include "providers/app_presets.h"
#include "rules_ui_fixture.h"

namespace veyra::rules_ui_test {
namespace {

TEST(CustomAppRoute, SplitsAtCommasLineBreaksAndSpaces) {
    // Commas, line breaks and runs of spaces all separate entries, and empty pieces are dropped.
    EXPECT_EQ(splitDomainText(QStringLiteral("a.com, b.com\nc.com  d.com")),
              (QStringList{QStringLiteral("a.com"), QStringLiteral("b.com"),
                           QStringLiteral("c.com"), QStringLiteral("d.com")}));
    EXPECT_EQ(splitDomainText(QStringLiteral(" ,\n\t A.com,,a.com ")),
              (QStringList{QStringLiteral("A.com"), QStringLiteral("a.com")}))
        << "order, case and duplicates kept";
    EXPECT_TRUE(splitDomainText(QStringLiteral(" , \n ")).isEmpty());
}

TEST(CustomAppRoute, IconLetterIsTheFirstWholeCharacterUpperCased) {
    EXPECT_EQ(iconLetterFor(QStringLiteral("spotify")), QStringLiteral("S"));
    // Leading spaces are skipped. A flag, an emoji with a skin-tone modifier, or a character
    // outside the basic plane is taken whole rather than cut mid-sequence.
    EXPECT_EQ(iconLetterFor(QStringLiteral("  公司内网")), QStringLiteral("公"));
    EXPECT_EQ(iconLetterFor(QStringLiteral("🇯🇵 Japan")), QStringLiteral("🇯🇵"));
    EXPECT_EQ(iconLetterFor(QStringLiteral("👍🏽 ok")), QStringLiteral("👍🏽"));
    EXPECT_EQ(iconLetterFor(QStringLiteral("𝒳 math")), QStringLiteral("𝒳"));
}

TEST(CustomAppRoute, BuildsNothingWithoutANameOrADomain) {
    // Fields in order: name, domain text, icon colour, action, and the number that ends up in the
    // id.
    CustomAppInput input{QStringLiteral("   "), QStringLiteral("a.com"), 0xFF0EA5E9,
                         AppRoute::actionDirect(), 1234};
    // A name of only spaces gives no route, and so does domain text that has no entry left after
    // splitting.
    EXPECT_FALSE(buildCustomRoute(input));
    input.name = QStringLiteral(" Office ");
    input.domainText = QStringLiteral(" ,\n");
    EXPECT_FALSE(buildCustomRoute(input));
    input.domainText = QStringLiteral("intra.example");
    // For valid input, the id is custom_ followed by the number, the name is trimmed, the icon
    // letter comes from the trimmed name, and the route starts enabled.
    const std::optional<AppRoute> route = buildCustomRoute(input);
    ASSERT_TRUE(route);
    EXPECT_EQ(route->id, QStringLiteral("custom_1234"));
    EXPECT_EQ(route->name, QStringLiteral("Office"));
    EXPECT_EQ(route->iconLetter, QStringLiteral("O"));
    EXPECT_EQ(route->iconColor, 0xFF0EA5E9u);
    EXPECT_EQ(route->action, AppRoute::actionDirect());
    EXPECT_TRUE(route->enabled);
}

TEST_F(RulesUiTest, CustomAppDialogAddsExactlyTheFourTypedDomains) {
    page().openCustomAppDialog();
    auto* dialog = openOverlay<CustomAppDialog>();
    ASSERT_NE(dialog, nullptr);
    // With a blank name, the add button leaves the provider empty and the dialog open.
    dialog->nameField()->setText(QStringLiteral("   "));
    dialog->domainsEdit()->setPlainText(QStringLiteral("a.com, b.com\nc.com  d.com"));
    click(dialog->addButton());
    EXPECT_TRUE(m_container->appRoutesProvider().state().isEmpty()) << "a blank name adds nothing";
    EXPECT_FALSE(dialog->isClosing());

    dialog->nameField()->setText(QStringLiteral("🇯🇵 办公"));
    click(dialog->colorButtons()[2]);
    click(dialog->directChoice());
    click(dialog->addButton());
    ASSERT_EQ(m_container->appRoutesProvider().state().size(), 1);
    const AppRoute route = m_container->appRoutesProvider().state().front();
    EXPECT_EQ(route.domains, (QStringList{QStringLiteral("a.com"), QStringLiteral("b.com"),
                                          QStringLiteral("c.com"), QStringLiteral("d.com")}));
    EXPECT_TRUE(route.id.startsWith(QStringLiteral("custom_")));
    // The icon letter is the whole flag sequence at the start of the typed name.
    EXPECT_EQ(route.iconLetter, QStringLiteral("🇯🇵"));
    EXPECT_EQ(route.iconColor, customAppPalette()[2]);
    EXPECT_EQ(route.action, AppRoute::actionDirect());
    EXPECT_TRUE(overlayGone<CustomAppDialog>());
}

TEST_F(RulesUiTest, CustomAppDialogRefusesADomainTheEngineCannotRead) {
    page().openCustomAppDialog();
    auto* dialog = openOverlay<CustomAppDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->nameField()->setText(QStringLiteral("Office"));
    // One unreadable domain refuses the whole route, even though the other domain is valid.
    dialog->domainsEdit()->setPlainText(QStringLiteral("ok.example *.bad.example"));
    click(dialog->addButton());
    EXPECT_TRUE(m_container->appRoutesProvider().state().isEmpty());
    EXPECT_TRUE(toastMessages().contains(QStringLiteral("无效的域名：*.bad.example")));
    EXPECT_FALSE(dialog->isClosing());
}

TEST_F(RulesUiTest, AddAppSheetAddsATappedPresetUntilNoneIsLeft) {
    page().openAddAppSheet();
    auto* sheet = openOverlay<AddAppSheet>();
    ASSERT_NE(sheet, nullptr);
    // With nothing added yet, twelve presets are offered. Tapping one adds its route unchanged and
    // closes the sheet.
    ASSERT_EQ(sheet->presetCells().size(), 12);
    EXPECT_EQ(sheet->presetCells()[0]->accessibleName(), QStringLiteral("Netflix"));
    click(sheet->presetCells()[2]);
    ASSERT_EQ(m_container->appRoutesProvider().state().size(), 1);
    EXPECT_EQ(m_container->appRoutesProvider().state().front(), appPresets()[2].toRoute());
    EXPECT_TRUE(overlayGone<AddAppSheet>());

    // Once every preset is added, the sheet shows no cells and its empty text, but the custom
    // button still opens the dialog.
    for (const AppPreset& preset : appPresets()) {
        m_container->appRoutesProvider().add(preset.toRoute());
    }
    page().openAddAppSheet();
    sheet = openOverlay<AddAppSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->presetCells().isEmpty());
    EXPECT_EQ(sheet->emptyText(), QStringLiteral("所有预设应用已添加"));
    click(sheet->customButton());
    EXPECT_NE(openOverlay<CustomAppDialog>(), nullptr) << "自建 opens the dialog";
}

class OptionsSheetTest : public RulesUiTest {
protected:
    // Each test starts with preset 0 added and its options sheet opened by clicking its row on the
    // apps tab.
    void SetUp() override {
        RulesUiTest::SetUp();
        m_route = appPresets()[0].toRoute();
        m_container->appRoutesProvider().add(m_route);
        page().customRules()->selectTab(CustomRulesSection::appsTab);
        click(page().customRules()->routeRows()[0]);
        m_sheet = openOverlay<AppOptionsSheet>();
        ASSERT_NE(m_sheet, nullptr);
    }

    // QList::value returns a default-constructed AppRoute when the list is empty, so this does not
    // fail after a delete.
    AppRoute stored() const { return m_container->appRoutesProvider().state().value(0); }

    AppRoute m_route;
    AppOptionsSheet* m_sheet = nullptr;
};

// Every control of a sheet or dialog can be told apart by name.
void expectNamedControls(QWidget* overlay) {
    // Hidden buttons are skipped. A visible button needs an accessible name or visible text.
    for (QAbstractButton* button : overlay->findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(overlay)) {
            EXPECT_FALSE(button->accessibleName().isEmpty() && button->text().isEmpty())
                << button->metaObject()->className();
        }
    }
}

TEST_F(RulesUiTest, SheetControlsHaveNames) {
    page().openAddAppSheet();
    auto* sheet = openOverlay<AddAppSheet>();
    ASSERT_NE(sheet, nullptr);
    expectNamedControls(sheet);
    EXPECT_EQ(sheet->dismissButton()->accessibleName(), QStringLiteral("关闭"));
    click(sheet->customButton());
    auto* dialog = openOverlay<CustomAppDialog>();
    ASSERT_NE(dialog, nullptr);
    expectNamedControls(dialog);
    click(dialog->cancelButton());
    ASSERT_TRUE(overlayGone<CustomAppDialog>());
    EXPECT_TRUE(m_container->appRoutesProvider().state().isEmpty());
}

TEST_F(OptionsSheetTest, ControlsHaveNames) {
    // Expands the domains first so their remove buttons are visible and get checked.
    click(m_sheet->domainsToggle());
    expectNamedControls(m_sheet);
    EXPECT_EQ(m_sheet->domainRemoveButtons()[0]->accessibleName(),
              QStringLiteral("删除 ") + m_route.domains[0]);
    click(m_sheet->nodeRow());
    ServerPickerSheet* picker = openOverlay<ServerPickerSheet>();
    ASSERT_NE(picker, nullptr);
    // The node list loads asynchronously. Row 0 follows the proxy, so more than one row means at
    // least one server is listed.
    ASSERT_TRUE(eventually([&] { return picker->rows().size() > 1; }));
    expectNamedControls(picker);
}

TEST_F(OptionsSheetTest, CloseLeavesTheStoredRouteAsItWas) {
    // Makes several edits to the working copy. Closing must discard them all and write no
    // preference.
    click(m_sheet->directChoice());
    EXPECT_FALSE(m_sheet->nodeRow()->isVisible()) << "no node row for a direct route";
    click(m_sheet->domainsToggle());
    ASSERT_TRUE(m_sheet->domainsExpanded());
    ASSERT_EQ(m_sheet->domainRemoveButtons().size(), m_route.domains.size());
    click(m_sheet->domainRemoveButtons()[0]);
    EXPECT_EQ(m_sheet->workingRoute().domains.size(), m_route.domains.size() - 1);
    const auto before = m_preferences->values();
    EXPECT_EQ(m_sheet->dismissButton()->accessibleName(), QStringLiteral("关闭"));
    click(m_sheet->dismissButton());
    EXPECT_TRUE(overlayGone<AppOptionsSheet>());
    EXPECT_EQ(stored(), m_route);
    EXPECT_EQ(m_preferences->values(), before);
}

TEST_F(OptionsSheetTest, SaveStoresTheWorkingCopy) {
    // Pauses the route, adds the same domain twice (once with spaces) and tries an invalid one.
    // Exactly one new domain is expected after save.
    click(m_sheet->enabledSwitch());
    EXPECT_EQ(m_sheet->enabledSubtitle(), QStringLiteral("规则已暂停，流量走默认路由"));
    click(m_sheet->domainsToggle());
    m_sheet->domainField()->setText(QStringLiteral("  extra.example "));
    click(m_sheet->domainAddButton());
    m_sheet->domainField()->setText(QStringLiteral("extra.example"));
    click(m_sheet->domainAddButton());
    m_sheet->domainField()->setText(QStringLiteral("bad/entry"));
    click(m_sheet->domainAddButton());
    EXPECT_TRUE(toastMessages().contains(QStringLiteral("无效的域名：bad/entry")));
    click(m_sheet->directChoice());
    click(m_sheet->saveButton());
    EXPECT_TRUE(overlayGone<AppOptionsSheet>());
    AppRoute expected = m_route;
    expected.enabled = false;
    expected.action = AppRoute::actionDirect();
    expected.domains.append(QStringLiteral("extra.example"));
    EXPECT_EQ(stored(), expected);
}

TEST_F(OptionsSheetTest, DeleteRemovesTheRouteAtOnce) {
    click(m_sheet->deleteButton());
    EXPECT_TRUE(m_container->appRoutesProvider().state().isEmpty());
    EXPECT_TRUE(overlayGone<AppOptionsSheet>());
}

TEST_F(OptionsSheetTest, PickerChoosesANodeFollowsOrChangesNothing) {
    EXPECT_EQ(m_sheet->nodeSubtitle(), QStringLiteral("跟随代理"));
    click(m_sheet->nodeRow());
    ServerPickerSheet* picker = openOverlay<ServerPickerSheet>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(eventually([&] { return picker->rows().size() > 2; }));
    EXPECT_TRUE(picker->rows()[0]->isChecked()) << "follows the main connection now";
    // Rows are offset by one from the server list because row 0 is the follow row, so row 2 is
    // servers[1].
    const QList<Server> servers = *m_container->serversProvider().value();
    click(picker->rows()[2]);
    EXPECT_TRUE(overlayGone<ServerPickerSheet>());
    EXPECT_EQ(m_sheet->workingRoute().serverId, servers[1].id());
    EXPECT_EQ(m_sheet->nodeSubtitle(), servers[1].name());
    // Once a node is chosen, the follow button becomes visible.
    ASSERT_TRUE(m_sheet->followButton()->isVisible());

    // Closing the picker keeps the choice.
    click(m_sheet->nodeRow());
    picker = openOverlay<ServerPickerSheet>();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->rows()[2]->isChecked());
    click(picker->closeButton());
    EXPECT_TRUE(overlayGone<ServerPickerSheet>());
    EXPECT_EQ(m_sheet->workingRoute().serverId, servers[1].id());

    // "跟随代理" clears it.
    click(m_sheet->nodeRow());
    picker = openOverlay<ServerPickerSheet>();
    ASSERT_NE(picker, nullptr);
    click(picker->rows()[0]);
    EXPECT_TRUE(overlayGone<ServerPickerSheet>());
    EXPECT_EQ(m_sheet->workingRoute().serverId, std::nullopt);
    EXPECT_EQ(m_sheet->workingRoute().serverName, std::nullopt);
    EXPECT_EQ(m_sheet->nodeSubtitle(), QStringLiteral("跟随代理"));
    EXPECT_EQ(stored(), m_route) << "nothing stored before 保存";
}

// Never signed in and nothing cached: the node list cannot load.
class SignedOutPickerTest : public SessionTest {};

TEST_F(SignedOutPickerTest, PickerSaysWhenTheNodeListFailed) {
    auto container = makeContainer();
    QWidget window;
    window.resize(960, 680);
    window.show();
    // The picker opens on a container whose server list fails to load.
    auto* picker = new ServerPickerSheet(&window, *container, std::nullopt);
    picker->open();
    ASSERT_TRUE(eventually([&] { return !container->serversProvider().isLoading(); }));
    ASSERT_EQ(container->serversProvider().state(), FutureState::error);
    EXPECT_EQ(picker->errorText(), QStringLiteral("加载节点失败"));
    EXPECT_TRUE(picker->rows().isEmpty());
    // Spies are attached before closing. Closing must emit finished once and chosen never.
    QSignalSpy chosen(picker, &ServerPickerSheet::chosen);
    QSignalSpy finished(picker, &ModalOverlay::finished);
    picker->closeButton()->click();
    ASSERT_TRUE(eventually([&] { return finished.count() == 1; }));
    EXPECT_EQ(chosen.count(), 0) << "closing returns no choice";
}

}  // namespace
}  // namespace veyra::rules_ui_test
