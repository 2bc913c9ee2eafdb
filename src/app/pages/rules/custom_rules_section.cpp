/*
 * Builds the custom rules section: a tab bar over the proxy, app and direct lists, a stacked input
 * row for each tab, and a backup and import footer. The constructor restores the saved tab and
 * typed texts. Three provider watchers call rebuildList, which recreates the visible list from the
 * providers' current state and refreshes every tab count. A submitted rule is checked with
 * isValidRuleEntry before it is added to the matching provider, while the app-tab and footer
 * controls only re-emit signals. state() reads the same fields back.
 */
#include "pages/rules/custom_rules_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/text_field.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "pages/rules/rule_rows.h"
#include "pages/rules/rules_widgets.h"
#include "providers/app_container.h"
#include "providers/rule_entries.h"

namespace veyra {

CustomRulesSection::CustomRulesSection(AppContainer& container, const CustomRulesState& state,
                                       QWidget* parent)
    : SectionBlock(QStringLiteral("alt_route"), QStringLiteral("自定义分流"),
                   QStringLiteral("My Rules"), parent)
    , m_container(container)
    , m_tab(state.tab) {
    setBadge(QStringLiteral("优先于内置规则"));
    setNote(QStringLiteral("不受订阅更新影响 · 备份时统一导出"));
    addRow(buildTabBar());
    m_list = new QWidget(this);
    m_listRows = new QVBoxLayout(m_list);
    m_listRows->setContentsMargins(0, 4, 0, 4);
    m_listRows->setSpacing(0);
    addRow(m_list);
    m_inputs = new QStackedWidget(this);
    m_inputs->addWidget(buildRuleInput(proxyTab));
    m_inputs->addWidget(buildAppsInput());
    m_inputs->addWidget(buildRuleInput(directTab));
    // Set only after both buildRuleInput calls, because those calls are what assign m_proxyField
    // and m_directField.
    m_proxyField->setText(state.proxyText);
    m_directField->setText(state.directText);
    addRow(m_inputs);
    addRow(buildFooter());

    // Any provider change rebuilds the list whichever tab is showing, so all three tab counts stay
    // current.
    watchChanges(&m_container.customProxyRulesProvider(), this, [this] { rebuildList(); });
    watchChanges(&m_container.customDirectRulesProvider(), this, [this] { rebuildList(); });
    watchChanges(&m_container.appRoutesProvider(), this, [this] { rebuildList(); });
    // Runs last because selectTab needs m_tabs, m_inputs and the fields. Its rebuildList fills the
    // list and the counts for the first time.
    selectTab(m_tab);
}

CustomRulesState CustomRulesSection::state() const {
    return {m_tab, m_proxyField->text(), m_directField->text()};
}

void CustomRulesSection::selectTab(int tab) {
    // Clamped so that a stored tab outside 0..2, such as 5, shows the direct tab instead of
    // indexing past m_tabs.
    m_tab = qBound(0, tab, 2);
    // Checking the tab fires its toggled handler, but m_tab already equals i by then, so selectTab
    // is not entered again.
    m_tabs[m_tab]->setChecked(true);
    m_inputs->setCurrentIndex(m_tab);
    // A QStackedWidget sizes itself to its largest page. Fixing the height to the current page's
    // hint lets the section fit the page that is shown.
    m_inputs->setFixedHeight(m_inputs->currentWidget()->sizeHint().height());
    rebuildList();
}

QWidget* CustomRulesSection::buildTabBar() {
    auto* bar = new QWidget(this);
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(8, 0, 8, 0);
    line->setSpacing(0);
    const QList<QPair<QString, QString>> tabs = {{QStringLiteral("shield"), QStringLiteral("代理")},
                                                 {QStringLiteral("apps"), QStringLiteral("应用")},
                                                 {QStringLiteral("link"), QStringLiteral("直连")}};
    for (int i = 0; i < tabs.size(); ++i) {
        auto* tab = new RulesTab(tabs[i].first, tabs[i].second, bar);
        line->addWidget(tab, 1);
        m_tabs.append(tab);
        // Toggled rather than clicked: a screen reader switches a tab by toggling it.
        connect(tab, &RulesTab::toggled, this, [this, i](bool checked) {
            // Because the tabs are auto-exclusive, checking one unchecks the previous one. That
            // tab's toggled(false) is ignored here.
            if (checked && i != m_tab) {
                selectTab(i);
            }
        });
    }
    return bar;
}

QWidget* CustomRulesSection::buildRuleInput(int tab) {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(10);
    auto* field = new TextField(QStringLiteral("域名 / IP / CIDR"), row);
    // Both rule inputs share one placeholder, so the accessible name is what tells them apart.
    field->lineEdit()->setAccessibleName(tab == proxyTab ? QStringLiteral("代理规则")
                                                         : QStringLiteral("直连规则"));
    auto* add = new Button(QStringLiteral("添加"), ButtonVariant::tonal, row);
    line->addWidget(field, 1);
    line->addWidget(add);
    (tab == proxyTab ? m_proxyField : m_directField) = field;
    (tab == proxyTab ? m_proxyAdd : m_directAdd) = add;
    // The button and Return both go through submitRule, using the tab captured when the row was
    // built.
    connect(add, &Button::clicked, this, [this, tab] { submitRule(tab); });
    connect(field, &TextField::returnPressed, this, [this, tab] { submitRule(tab); });
    return row;
}

QWidget* CustomRulesSection::buildAppsInput() {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 8, 12, 8);
    m_addApp = makeLinkButton(QStringLiteral("添加应用"), QStringLiteral("add"), row);
    m_customApp = makeLinkButton(QStringLiteral("自建"), {}, row);
    line->addWidget(m_addApp);
    line->addStretch(1);
    line->addWidget(m_customApp);
    // The app-tab links do no work here; they only re-emit signals for the owner to handle.
    connect(m_addApp, &QToolButton::clicked, this, &CustomRulesSection::addAppRequested);
    connect(m_customApp, &QToolButton::clicked, this, &CustomRulesSection::customAppRequested);
    return row;
}

QWidget* CustomRulesSection::buildFooter() {
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 4, 8, 0);
    const QColor muted = Theme::colors().onSurfaceVariant;
    m_backup = makeLinkButton(QStringLiteral("备份"), QStringLiteral("download"), row, muted);
    m_import = makeLinkButton(QStringLiteral("导入"), QStringLiteral("upload"), row, muted);
    auto* dot = new TextLabel(QStringLiteral("·"), row);
    dot->setFont(Theme::font(13, QFont::Bold));
    dot->setAlignment(Qt::AlignCenter);
    dot->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(muted)));
    line->addStretch(1);
    line->addWidget(m_backup);
    line->addWidget(dot);
    line->addWidget(m_import);
    line->addStretch(1);
    connect(m_backup, &QToolButton::clicked, this, &CustomRulesSection::backupRequested);
    connect(m_import, &QToolButton::clicked, this, &CustomRulesSection::importRequested);
    return row;
}

// Every tab other than directTab, appsTab included, maps to the proxy field.
TextField* CustomRulesSection::ruleField(int tab) const {
    return tab == directTab ? m_directField : m_proxyField;
}

Button* CustomRulesSection::ruleAddButton(int tab) const {
    return tab == directTab ? m_directAdd : m_proxyAdd;
}

void CustomRulesSection::submitRule(int tab) {
    TextField* field = ruleField(tab);
    // Trimmed before any check, so a field of only spaces does nothing and "  a.com " is stored as
    // "a.com".
    const QString rule = field->text().trimmed();
    if (rule.isEmpty()) {
        return;
    }
    if (!isValidRuleEntry(rule)) {
        // Kept in the field so that it can be corrected.
        Toast::showError(this, QStringLiteral("无效的规则：") + rule);
        return;
    }
    RulesNotifier& rules = tab == directTab ? m_container.customDirectRulesProvider()
                                            : m_container.customProxyRulesProvider();
    rules.add(rule);
    // Cleared only after the rule has been handed to the provider.
    field->setText({});
}

QStringList CustomRulesSection::listTexts() const {
    QStringList texts;
    for (int i = 0; i < m_listRows->count(); ++i) {
        // Only widget items are read. Their accessible names hold the rule text, the route name
        // with its subtitle, or the empty notice.
        if (QWidget* row = m_listRows->itemAt(i)->widget()) {
            texts.append(row->accessibleName());
        }
    }
    return texts;
}

void CustomRulesSection::rebuildList() {
    const ColorScheme& s = Theme::colors();
    const QStringList& proxyRules = m_container.customProxyRulesProvider().state();
    const QStringList& directRules = m_container.customDirectRulesProvider().state();
    const QList<AppRoute>& routes = m_container.appRoutesProvider().state();
    m_tabs[proxyTab]->setCount(int(proxyRules.size()));
    m_tabs[appsTab]->setCount(int(routes.size()));
    m_tabs[directTab]->setCount(int(directRules.size()));

    // Later: the control being clicked may belong to a row that goes.
    while (QLayoutItem* item = m_listRows->takeAt(0)) {
        // Hidden now, so the old rows stop showing and taking clicks until deleteLater removes
        // them.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    // Both lists are refilled below in step with the new rows, so their indices match the list
    // order.
    m_removeButtons.clear();
    m_routeRows.clear();

    QString empty;
    if (m_tab == appsTab) {
        empty = QStringLiteral("暂无应用分流规则");
        for (const AppRoute& route : routes) {
            TapArea* row = makeRouteRow(route, m_list);
            // The route is captured by value, so the signal carries the route as it stood at this
            // rebuild.
            connect(row, &TapArea::clicked, this, [this, route] { Q_EMIT routeOpened(route); });
            m_listRows->addWidget(row);
            m_routeRows.append(row);
        }
    } else {
        const bool direct = m_tab == directTab;
        empty = direct ? QStringLiteral("暂无直连规则") : QStringLiteral("暂无代理规则");
        for (const QString& rule : direct ? directRules : proxyRules) {
            QToolButton* remove = nullptr;
            m_listRows->addWidget(makeRuleRow(rule, m_list, &remove));
            m_removeButtons.append(remove);
            // Removal goes by the captured rule text. The provider's change then calls
            // rebuildList, which schedules the deletion of this very row.
            connect(remove, &QToolButton::clicked, this, [this, direct, rule] {
                (direct ? m_container.customDirectRulesProvider()
                        : m_container.customProxyRulesProvider())
                    .remove(rule);
            });
        }
    }
    // The count is 0 only when the selected tab's source list is empty, since each entry adds
    // exactly one row.
    if (m_listRows->count() == 0) {
        auto* notice = new TextLabel(empty, m_list);
        notice->setAccessibleName(empty);
        QFont font = Theme::font(13);
        font.setItalic(true);
        notice->setFont(font);
        notice->setContentsMargins(18, 12, 18, 12);
        notice->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
        m_listRows->addWidget(notice);
    }
    // At once, not on the next turn of the event loop: the rows are there as soon as the list is.
    for (int i = 0; i < m_listRows->count(); ++i) {
        // Widgets added to an already visible parent stay hidden until they are shown explicitly.
        m_listRows->itemAt(i)->widget()->show();
    }
}

}  // namespace veyra
