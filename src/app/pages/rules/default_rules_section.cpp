/*
 * Shows the built-in rules as read-only rows. builtInRules produces the five entries for a proxy
 * mode, and only the final catch-all row depends on that mode. The section creates one fixed slot
 * widget per entry once, and rebuild replaces each slot's content whenever the proxy mode changes.
 * While doing so it records each row's target text for targets().
 */
#include "pages/rules/default_rules_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/tag.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "providers/app_container.h"

namespace veyra {

namespace {

QWidget* ruleRow(const RuleEntry& rule, QWidget* parent) {
    const ColorScheme& s = Theme::colors();
    auto* row = new QWidget(parent);
    row->setAccessibleName(rule.title + QStringLiteral(" ") + rule.tag + QStringLiteral(" ") +
                           rule.description + QStringLiteral(" ") + rule.target);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(18, 10, 18, 10);
    line->setSpacing(12);
    auto* tile = new QLabel(row);
    tile->setFixedSize(36, 36);
    tile->setAlignment(Qt::AlignCenter);
    // Rendered at the row's device pixel ratio so the 18 px icon stays sharp on high-density
    // screens.
    tile->setPixmap(Icons::pixmap(rule.iconName, s.onSurfaceVariant, 18, row->devicePixelRatioF()));
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;")
                            .arg(cssColor(s.surfaceContainerHighest)));
    line->addWidget(tile);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(3);
    auto* titleLine = new QHBoxLayout();
    titleLine->setSpacing(8);
    auto* title = new TextLabel(rule.title, row);
    title->setFont(Theme::font(14, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    titleLine->addWidget(title);
    titleLine->addWidget(new Tag(rule.tag, TagTone::neutral, row));
    titleLine->addStretch(1);
    auto* description = new TextLabel(rule.description, row);
    description->setFont(Theme::font(12));
    description->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    texts->addLayout(titleLine);
    texts->addWidget(description);
    line->addLayout(texts, 1);
    line->addWidget(
        new Tag(rule.target, rule.targetIsProxy ? TagTone::primary : TagTone::success, row));
    return row;
}

}  // namespace

QList<RuleEntry> builtInRules(ProxyMode mode) {
    const QString proxy = QStringLiteral("代理");
    const QString direct = QStringLiteral("直连");
    // Every mode except direct sends unmatched traffic to the proxy. In direct mode the MATCH row
    // reads 直连 with the success tone.
    const bool finalProxy = mode != ProxyMode::direct;
    return {
        {QStringLiteral("lan"), QStringLiteral("局域网地址"), QStringLiteral("LAN"),
         QStringLiteral("127.0.0.0/8 · 10.0.0.0/8 · 192.168.0.0/16"), direct, false},
        {QStringLiteral("flag"), QStringLiteral("中国大陆域名"), QStringLiteral("GEOIP CN"),
         QStringLiteral("*.cn 及国内 CDN，智能分流下直连"), direct, false},
        {QStringLiteral("apple"), QStringLiteral("Apple 服务"), QStringLiteral("Apple CDN"),
         QStringLiteral("iCloud · App Store · 系统更新"), direct, false},
        {QStringLiteral("globe"), QStringLiteral("Google 服务"), QStringLiteral("Google API"),
         QStringLiteral("搜索 · Gmail · Drive · YouTube"), proxy, true},
        {QStringLiteral("dns"), QStringLiteral("其余流量"), QStringLiteral("MATCH"),
         QStringLiteral("未匹配规则的所有流量"), finalProxy ? proxy : direct, finalProxy},
    };
}

DefaultRulesSection::DefaultRulesSection(AppContainer& container, QWidget* parent)
    : SectionBlock(QStringLiteral("rule"), QStringLiteral("内置规则"),
                   QStringLiteral("Rules · 只读"), parent)
    , m_container(container) {
    // The count is taken from ProxyMode::rules. The mode changes only the last row's target, not
    // the number of rows.
    setBadge(QString::number(builtInRules(ProxyMode::rules).size()) + QStringLiteral(" 条"));
    // The slots are added once, so the rows keep their place among the section's rows; rebuild
    // only swaps what is inside each slot.
    for (int i = 0; i < builtInRules(ProxyMode::rules).size(); ++i) {
        auto* slot = new QWidget(this);
        auto* column = new QVBoxLayout(slot);
        column->setContentsMargins(0, 0, 0, 0);
        addRow(slot);
        m_rows.append(slot);
    }
    watchChanges(&m_container.proxyModeProvider(), this, [this] { rebuild(); });
    rebuild();
}

QStringList DefaultRulesSection::targets() const {
    return m_targets;
}

void DefaultRulesSection::rebuild() {
    const QList<RuleEntry> rules = builtInRules(m_container.proxyModeProvider().value());
    m_targets.clear();
    for (int i = 0; i < rules.size(); ++i) {
        // Indexes m_rows by rule position, which relies on builtInRules returning, for every mode,
        // as many entries as the constructor counted.
        QLayout* column = m_rows[i]->layout();
        while (QLayoutItem* item = column->takeAt(0)) {
            // Deleted at once rather than later, because these rows hold nothing clickable that
            // could be running a handler.
            delete item->widget();
            delete item;
        }
        QWidget* row = ruleRow(rules[i], m_rows[i]);
        column->addWidget(row);
        // Shown explicitly because a child added to an already visible widget otherwise stays
        // hidden.
        row->show();
        m_targets.append(rules[i].target);
    }
}

}  // namespace veyra
