/*
 * Exercises the rules page through the RulesUiTest fixture. Each test either changes providers in
 * the container or clicks and types into widgets, then reads back what the page shows through its
 * accessors (listTexts, tabs, detailTexts, copyButtons) and what the providers or stored
 * preferences hold. Data flows both ways: user actions change providers such as the custom rule
 * lists, app routes, TUN mode and LAN sharing, and values set straight on a provider must show on
 * the page without any user action. A refused entry raises a toast and keeps the typed text.
 * Accessible names are checked so every visible control can be read aloud.
 */
#include <QAbstractButton>
#include <QAccessible>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QToolButton>

#include "components/button.h"
#include "components/confirm_dialog.h"
#include "components/switch_row.h"
#include "components/text_field.h"
#include "pages/rules/default_rules_section.h"
#include "pages/rules/rule_rows.h"
#include "pages/rules/rules_widgets.h"
#include "pages/rules/switch_sections.h"
#include "pages/shell/main_shell.h"
#include "rules_ui_fixture.h"

namespace veyra::rules_ui_test {
namespace {

// The notice follows the tunnel status both on and off, not just its state when the page was first
// shown.
TEST_F(RulesUiTest, ConnectedNoticeFollowsTheTunnel) {
    EXPECT_FALSE(page().connectedNoticeShown());
    tunnel().become(TunnelStatus::connected);
    EXPECT_TRUE(page().connectedNoticeShown());
    tunnel().become(TunnelStatus::disconnected);
    EXPECT_FALSE(page().connectedNoticeShown());
}

TEST_F(RulesUiTest, ProxyTabAddsTheTrimmedRuleAndIgnoresAnEmptyField) {
    CustomRulesSection* rules = page().customRules();
    EXPECT_EQ(rules->currentTab(), CustomRulesSection::proxyTab);
    // With no rules, the list holds one placeholder row rather than being empty.
    EXPECT_EQ(rules->listTexts(), QStringList{QStringLiteral("暂无代理规则")});
    TextField* field = rules->ruleField(CustomRulesSection::proxyTab);

    // Surrounding spaces are trimmed before the rule is stored, and a successful add clears the
    // field.
    field->setText(QStringLiteral("  example.com  "));
    click(rules->ruleAddButton(CustomRulesSection::proxyTab));
    EXPECT_EQ(m_container->customProxyRulesProvider().state(),
              QStringList{QStringLiteral("example.com")});
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(rules->listTexts(), QStringList{QStringLiteral("example.com")});
    // The proxy tab's label gains its count after a space. The direct tab at index 2 has no rules
    // and shows its bare label.
    EXPECT_EQ(rules->tabs()[0]->text(), QStringLiteral("代理 1"));
    EXPECT_EQ(rules->tabs()[2]->text(), QStringLiteral("直连")) << "no count at 0";

    // Snapshot of the stored preferences. Neither an add with the now empty field nor Return on a
    // field of only spaces may write anything.
    const auto stored = m_preferences->values();
    click(rules->ruleAddButton(CustomRulesSection::proxyTab));
    field->setText(QStringLiteral("   "));
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(m_preferences->values(), stored);
    EXPECT_EQ(m_container->customProxyRulesProvider().state().size(), 1);
}

TEST_F(RulesUiTest, AnEntryTheEngineCannotReadIsRefusedAndNamed) {
    CustomRulesSection* rules = page().customRules();
    rules->selectTab(CustomRulesSection::directTab);
    TextField* field = rules->ruleField(CustomRulesSection::directTab);
    // Three entries, a /33 prefix, a wildcard host and a name containing a space, must each be
    // refused.
    for (const QString& bad : {QStringLiteral("10.0.0.0/33"), QStringLiteral("*.example.com"),
                               QStringLiteral("bad host")}) {
        field->setText(bad);
        click(rules->ruleAddButton(CustomRulesSection::directTab));
        EXPECT_TRUE(m_container->customDirectRulesProvider().state().isEmpty())
            << bad.toStdString();
        // The toast names the rejected text after a fixed prefix. On failure, the joined toast
        // list is printed to show which toasts did appear.
        EXPECT_TRUE(toastMessages().contains(QStringLiteral("无效的规则：") + bad))
            << toastMessages().join(u'|').toStdString();
        EXPECT_EQ(field->text(), bad) << "kept for correcting";
    }
    // A valid CIDR is accepted through Return as well as through the add button.
    field->setText(QStringLiteral("192.168.0.0/16"));
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(m_container->customDirectRulesProvider().state(),
              QStringList{QStringLiteral("192.168.0.0/16")});
}

TEST_F(RulesUiTest, RemoveControlDropsThatRule) {
    m_container->customDirectRulesProvider().add(QStringLiteral("a.example"));
    m_container->customDirectRulesProvider().add(QStringLiteral("b.example"));
    CustomRulesSection* rules = page().customRules();
    click(rules->tabs()[CustomRulesSection::directTab]);
    EXPECT_EQ(rules->currentTab(), CustomRulesSection::directTab);
    ASSERT_EQ(rules->removeButtons().size(), 2);
    // Remove buttons are named after their rule so a screen reader can tell the rows apart. Index
    // 0 follows insertion order, so it belongs to a.example.
    EXPECT_EQ(rules->removeButtons()[0]->accessibleName(), QStringLiteral("删除 a.example"));
    click(rules->removeButtons()[0]);
    EXPECT_EQ(m_container->customDirectRulesProvider().state(),
              QStringList{QStringLiteral("b.example")});
    EXPECT_EQ(rules->listTexts(), QStringList{QStringLiteral("b.example")});
}

TEST_F(RulesUiTest, AppsTabListsRoutesWithNodeOrAction) {
    // chosen is routed through node 7 and carries markup characters in its text fields. direct is
    // a copy switched to the direct action, with no node, and disabled.
    AppRoute chosen;
    chosen.id = QStringLiteral("a");
    chosen.name = QStringLiteral("<b>Alpha</b>");
    chosen.iconLetter = QStringLiteral("<");
    chosen.domains = {QStringLiteral("a.example")};
    chosen.serverId = 7;
    chosen.serverName = QStringLiteral("<i>香港 01</i>");
    AppRoute direct = chosen;
    direct.id = QStringLiteral("b");
    direct.name = QStringLiteral("Beta");
    direct.action = AppRoute::actionDirect();
    direct.serverId.reset();
    direct.serverName.reset();
    direct.enabled = false;
    m_container->appRoutesProvider().add(chosen);
    m_container->appRoutesProvider().add(direct);
    CustomRulesSection* rules = page().customRules();
    rules->selectTab(CustomRulesSection::appsTab);
    // A route with a node shows the node name after the app name, and a route without one shows
    // the label of its action.
    EXPECT_EQ(rules->listTexts(), (QStringList{QStringLiteral("<b>Alpha</b> <i>香港 01</i>"),
                                               QStringLiteral("Beta 直连")}));
    EXPECT_EQ(rules->tabs()[1]->text(), QStringLiteral("应用 2"));
    // Names and node names come from outside: shown as written, never as markup.
    for (QLabel* label : rules->routeRows()[0]->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) {
            continue;  // an icon
        }
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    }
    EXPECT_NE(rules->routeRows()[1]->graphicsEffect(), nullptr) << "a disabled route is faint";
    EXPECT_EQ(rules->routeRows()[0]->graphicsEffect(), nullptr);

    // The node list reloaded without that node: the row says the action again.
    m_container->appRoutesProvider().cleanupStaleServers({});
    // With an empty server list the stored node no longer exists, so the first row falls back to
    // naming its action.
    EXPECT_EQ(rules->listTexts().first(), QStringLiteral("<b>Alpha</b> 代理"));
}

TEST_F(RulesUiTest, TabAndTypedTextSurviveOtherTabsAndAThemeChange) {
    // Builds a real shell with the rules page at index 1, so switching to other indexes and back
    // exercises hiding and reshowing the page.
    auto* shell = new MainShell(*m_container, m_window.get());
    shell->setGeometry(m_window->rect());
    auto* rulesPage = new RulesPage(*m_container, shell);
    shell->setPage(1, rulesPage);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    shell->setCurrentIndex(1);
    rulesPage->customRules()->selectTab(CustomRulesSection::directTab);
    rulesPage->customRules()
        ->ruleField(CustomRulesSection::proxyTab)
        ->setText(QStringLiteral("p.ex"));
    rulesPage->customRules()
        ->ruleField(CustomRulesSection::directTab)
        ->setText(QStringLiteral("d.ex"));

    shell->setCurrentIndex(2);
    shell->setCurrentIndex(0);
    // A theme change builds the sections afresh.
    const QPointer<CustomRulesSection> before = rulesPage->customRules();
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    Theme::apply(*app, ThemeMode::dark);
    shell->setCurrentIndex(1);
    // The rebuild is polled for because it is not finished when apply() returns. Only the new
    // section's restored tab and field texts are checked afterwards.
    ASSERT_TRUE(eventually([&] { return rulesPage->customRules() != before.data(); }));
    CustomRulesSection* rules = rulesPage->customRules();
    EXPECT_EQ(rules->currentTab(), CustomRulesSection::directTab);
    EXPECT_TRUE(rules->tabs()[2]->isChecked());
    EXPECT_EQ(rules->ruleField(CustomRulesSection::proxyTab)->text(), QStringLiteral("p.ex"));
    EXPECT_EQ(rules->ruleField(CustomRulesSection::directTab)->text(), QStringLiteral("d.ex"));
}

TEST_F(RulesUiTest, TabsSwitchByClickAndByAScreenReadersToggle) {
    CustomRulesSection* rules = page().customRules();
    click(rules->tabs()[CustomRulesSection::appsTab]);
    EXPECT_EQ(rules->currentTab(), CustomRulesSection::appsTab);

    // A screen reader's action on a checkable button toggles it; it does not click.
    QAccessibleInterface* tab =
        QAccessible::queryAccessibleInterface(rules->tabs()[CustomRulesSection::directTab]);
    ASSERT_NE(tab, nullptr);
    ASSERT_NE(tab->actionInterface(), nullptr);
    // Runs the first action the accessibility interface advertises, rather than a hard-coded
    // action name.
    tab->actionInterface()->doAction(tab->actionInterface()->actionNames().constFirst());
    EXPECT_EQ(rules->currentTab(), CustomRulesSection::directTab);
    EXPECT_EQ(rules->listTexts(), QStringList{QStringLiteral("暂无直连规则")});
    // The tabs are exclusive, so selecting direct unchecks the apps tab.
    EXPECT_FALSE(rules->tabs()[CustomRulesSection::appsTab]->isChecked());
}

TEST_F(RulesUiTest, LastBuiltInRowFollowsDirectMode) {
    // Five built-in rows. Only the last row follows the proxy mode: it goes direct in direct mode
    // and returns when the mode is set to global.
    const QStringList proxied = {QStringLiteral("直连"), QStringLiteral("直连"),
                                 QStringLiteral("直连"), QStringLiteral("代理"),
                                 QStringLiteral("代理")};
    EXPECT_EQ(page().defaultRules()->targets(), proxied);
    m_container->proxyModeProvider().set(ProxyMode::direct);
    EXPECT_EQ(page().defaultRules()->targets().last(), QStringLiteral("直连"));
    m_container->proxyModeProvider().set(ProxyMode::global);
    EXPECT_EQ(page().defaultRules()->targets(), proxied);
}

TEST_F(RulesUiTest, TunWarningShowsWhileTunIsOn) {
    TunModeSection* tun = page().tunSection();
    EXPECT_FALSE(tun->warningShown());
    // Clicking the switch writes to the provider, and a value set on the provider flows back to
    // both the warning and the switch.
    click(tun->switchRow()->switchButton());
    EXPECT_TRUE(m_container->tunModeProvider().state());
    EXPECT_TRUE(tun->warningShown());
    m_container->tunModeProvider().setValue(false);
    EXPECT_FALSE(tun->warningShown());
    EXPECT_FALSE(tun->switchRow()->isChecked());
}

TEST_F(RulesUiTest, LanSharingWithoutAnAddressSaysSoAndShowsNoCards) {
    LanProxySection* lan = page().lanSection();
    EXPECT_TRUE(lan->detailTexts().isEmpty());
    click(lan->switchRow()->switchButton());
    EXPECT_TRUE(m_container->lanProxyEnabledProvider().state());
    // The local address loads asynchronously, and with no interfaces configured it yields nothing,
    // so the text is checked only after loading ends.
    ASSERT_TRUE(eventually([&] { return !m_container->localIpProvider().isLoading(); }));
    EXPECT_EQ(lan->detailTexts(), QStringList{QStringLiteral("无法检测本机 IP 地址")});
    EXPECT_TRUE(lan->copyButtons().isEmpty());
}

TEST_F(RulesUiTest, LanAddressCardsCopyTheAddress) {
    m_platform.networkInterfaces->setInterfaces(
        {NetworkInterfaceInfo{
             QStringLiteral("lo"), true, {QHostAddress(QStringLiteral("127.0.0.1"))}},
         NetworkInterfaceInfo{
             QStringLiteral("wlan0"), false, {QHostAddress(QStringLiteral("192.168.1.23"))}}});
    m_container->lanProxyEnabledProvider().setValue(true);
    LanProxySection* lan = page().lanSection();
    ASSERT_TRUE(eventually([&] { return lan->copyButtons().size() == 2; }));
    // Port 10808 is shown with the LAN address, and the second button copies that same text to the
    // clipboard.
    EXPECT_TRUE(lan->detailTexts().contains(QStringLiteral("192.168.1.23:10808")));
    EXPECT_EQ(lan->copyButtons()[0]->accessibleName(), QStringLiteral("复制 HTTP 地址"));
    EXPECT_EQ(lan->copyButtons()[1]->accessibleName(), QStringLiteral("复制 SOCKS5 地址"));
    click(lan->copyButtons()[1]);
    EXPECT_EQ(m_platform.clipboard->text(), QStringLiteral("192.168.1.23:10808"));
    // Copying shows exactly one toast, which lasts 2000 ms.
    const QList<Toast*> toasts = Toast::shownIn(m_window.get());
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0]->message(), QStringLiteral("已复制到剪贴板"));
    EXPECT_EQ(toasts[0]->durationMs(), 2000);
}

TEST_F(RulesUiTest, HelpOpensTheRulesExplanation) {
    EXPECT_EQ(page().helpButton()->accessibleName(), QStringLiteral("规则说明"));
    click(page().helpButton());
    auto* dialog = openOverlay<ConfirmDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), QStringLiteral("规则说明"));
    EXPECT_EQ(dialog->message(), RulesPage::helpText());
    // The start of the text is checked as well, so a changed or empty helpText() cannot pass just
    // by matching itself.
    EXPECT_TRUE(dialog->message().startsWith(QStringLiteral("规则优先级（从高到低）：\n1. ")));
    const auto buttons = dialog->findChildren<Button*>();
    // The dialog offers a single button, which closes it.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("了解了"));
    click(buttons[0]);
    EXPECT_TRUE(overlayGone<ConfirmDialog>());
}

TEST_F(RulesUiTest, EveryControlHasAName) {
    // Sets up a rule row, a LAN address and TUN mode before the page is first built, so their
    // rows, copy buttons and warning all exist.
    m_container->customProxyRulesProvider().add(QStringLiteral("x.example"));
    m_platform.networkInterfaces->setInterfaces({NetworkInterfaceInfo{
        QStringLiteral("en0"), false, {QHostAddress(QStringLiteral("10.1.2.3"))}}});
    m_container->lanProxyEnabledProvider().setValue(true);
    m_container->tunModeProvider().setValue(true);
    page();
    ASSERT_TRUE(eventually([&] { return page().lanSection()->copyButtons().size() == 2; }));
    // Each tab is visited in turn because controls on hidden tabs fail isVisibleTo and are
    // skipped.
    for (int tab : {0, 1, 2}) {
        page().customRules()->selectTab(tab);
        for (QAbstractButton* button : page().findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(&page())) {
                continue;
            }
            // A button passes with either an accessible name or visible text. Visible line edits
            // need an accessible name.
            EXPECT_FALSE(button->accessibleName().isEmpty() && button->text().isEmpty())
                << button->metaObject()->className();
        }
        for (QLineEdit* edit : page().findChildren<QLineEdit*>()) {
            if (edit->isVisibleTo(&page())) {
                EXPECT_FALSE(edit->accessibleName().isEmpty());
            }
        }
    }
}

}  // namespace
}  // namespace veyra::rules_ui_test
