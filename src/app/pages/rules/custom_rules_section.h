#pragma once

#include "pages/rules/section_block.h"
#include "providers/app_route.h"

#include <QList>

class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace veyra {

class AppContainer;
class Button;
class RulesTab;
class TapArea;
class TextField;

// What the custom rules section keeps while the page lives: the selected tab and the text
// typed into the proxy and direct inputs.
struct CustomRulesState {
    int tab = 0;
    QString proxyText;
    QString directText;
};

// "自定义分流": the proxy rules, the per-application routes and the direct rules under three
// tabs, each with its input row, and the backup and import controls.
class CustomRulesSection : public SectionBlock {
    Q_OBJECT
public:
    enum Tab { proxyTab = 0, appsTab = 1, directTab = 2 };

    CustomRulesSection(AppContainer& container, const CustomRulesState& state,
                       QWidget* parent = nullptr);

    CustomRulesState state() const;
    int currentTab() const { return m_tab; }
    void selectTab(int tab);

    const QList<RulesTab*>& tabs() const { return m_tabs; }
    // The text of every row of the selected tab's list (the empty notice when it is empty).
    QStringList listTexts() const;
    // The remove controls of the listed rules, in order.
    const QList<QToolButton*>& removeButtons() const { return m_removeButtons; }
    const QList<TapArea*>& routeRows() const { return m_routeRows; }
    TextField* ruleField(int tab) const;
    Button* ruleAddButton(int tab) const;
    QToolButton* addAppButton() const { return m_addApp; }
    QToolButton* customAppButton() const { return m_customApp; }
    QToolButton* backupButton() const { return m_backup; }
    QToolButton* importButton() const { return m_import; }

Q_SIGNALS:
    void addAppRequested();
    void customAppRequested();
    void routeOpened(const veyra::AppRoute& route);
    void backupRequested();
    void importRequested();

private:
    QWidget* buildTabBar();
    QWidget* buildRuleInput(int tab);
    QWidget* buildAppsInput();
    QWidget* buildFooter();
    void submitRule(int tab);
    void rebuildList();

    AppContainer& m_container;
    int m_tab = proxyTab;
    QList<RulesTab*> m_tabs;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listRows = nullptr;
    QList<QToolButton*> m_removeButtons;
    QList<TapArea*> m_routeRows;
    QStackedWidget* m_inputs = nullptr;
    TextField* m_proxyField = nullptr;
    TextField* m_directField = nullptr;
    Button* m_proxyAdd = nullptr;
    Button* m_directAdd = nullptr;
    QToolButton* m_addApp = nullptr;
    QToolButton* m_customApp = nullptr;
    QToolButton* m_backup = nullptr;
    QToolButton* m_import = nullptr;
};

}  // namespace veyra
