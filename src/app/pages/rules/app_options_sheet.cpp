/*
 * Edits one per-application route through member copies of its action, enabled flag, domains and
 * server choice. The stored route changes only through "保存", which passes workingRoute() to
 * updateRoute, or through "删除", which removes the route by id. Each control handler updates its
 * member and calls refresh(). refresh() rewrites every derived text, visibility and the domain
 * list from those members, then calls relayout(). The node picker is a child sheet held by a
 * QPointer, so it reads as null once it is destroyed.
 */
#include "pages/rules/app_options_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/icons.h"
#include "components/switch_row.h"
#include "components/text_field.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "pages/rules/rules_widgets.h"
#include "pages/rules/server_picker_sheet.h"
#include "providers/app_container.h"
#include "providers/rule_entries.h"

namespace veyra {

namespace {

// Makes a text label whose font and colour are fixed through a stylesheet when it is made.
TextLabel* label(const QString& text, int size, const QColor& color, QWidget* parent,
                 QFont::Weight weight = QFont::Normal) {
    auto* result = new TextLabel(text, parent);
    result->setFont(Theme::font(size, weight));
    result->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
    return result;
}

}  // namespace

AppOptionsSheet::AppOptionsSheet(QWidget* anchor, AppContainer& container, const AppRoute& route)
    : BottomSheet(anchor)
    , m_container(container)
    , m_route(route)
    , m_action(route.action)
    , m_enabledValue(route.enabled)
    , m_domains(route.domains)
    , m_serverId(route.serverId)
    , m_serverName(route.serverName) {
    // The colours are read once here; the labels keep them in their stylesheets.
    const ColorScheme& s = Theme::colors();
    // The header below carries its own close control beside the route's name.
    closeButton()->hide();
    setMaxHeightFraction(0.85);

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(buildHeader());

    auto* scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("optionsBody"));
    body->setStyleSheet(QStringLiteral("#optionsBody { background: transparent; }"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    rows->addWidget(buildEnabledRow());

    auto* choices = new QWidget(body);
    auto* choiceColumn = new QVBoxLayout(choices);
    choiceColumn->setContentsMargins(0, 0, 0, 0);
    choiceColumn->setSpacing(0);
    m_proxy = new RadioRow(QStringLiteral("代理"), QStringLiteral("流量通过代理"), choices);
    m_direct =
        new RadioRow(QStringLiteral("直连"), QStringLiteral("流量直接访问，绕过代理"), choices);
    m_proxy->setAccessibleName(QStringLiteral("代理"));
    m_direct->setAccessibleName(QStringLiteral("直连"));
    (m_action == AppRoute::actionProxy() ? m_proxy : m_direct)->setChecked(true);
    choiceColumn->addWidget(m_proxy);
    choiceColumn->addWidget(m_direct);
    rows->addWidget(choices);
    // Only the row that turns on sets the action; the row turning off is ignored.
    connect(m_proxy, &RadioRow::toggled, this, [this](bool on) {
        if (on) {
            m_action = AppRoute::actionProxy();
            refresh();
        }
    });
    connect(m_direct, &RadioRow::toggled, this, [this](bool on) {
        if (on) {
            m_action = AppRoute::actionDirect();
            refresh();
        }
    });

    // The node row is shown only for the proxy action; refresh() sets that.
    m_nodeRow = new TapArea(body);
    auto* nodeLine = new QHBoxLayout(m_nodeRow);
    nodeLine->setContentsMargins(16, 8, 12, 8);
    auto* nodeTexts = new QVBoxLayout();
    nodeTexts->setSpacing(2);
    nodeTexts->addWidget(label(QStringLiteral("选择节点"), 15, s.onSurface, m_nodeRow));
    m_nodeSubtitle = label({}, 12, s.onSurfaceVariant, m_nodeRow);
    nodeTexts->addWidget(m_nodeSubtitle);
    nodeLine->addLayout(nodeTexts, 1);
    auto* chevron = new QLabel(m_nodeRow);
    chevron->setPixmap(Icons::pixmap(QStringLiteral("chevron_right"), s.onSurfaceVariant, 20,
                                     devicePixelRatioF()));
    nodeLine->addWidget(chevron);
    rows->addWidget(m_nodeRow);
    connect(m_nodeRow, &TapArea::clicked, this, &AppOptionsSheet::openPicker);
    m_follow = makeLinkButton(QStringLiteral("恢复跟随代理"), QStringLiteral("auto_mode"), body);
    rows->addWidget(m_follow, 0, Qt::AlignLeft);
    // Clears both the id and the name. refresh() then shows "跟随代理" and hides this button again.
    connect(m_follow, &QToolButton::clicked, this, [this] {
        m_serverId.reset();
        m_serverName.reset();
        refresh();
    });

    m_domainsToggle = new TapArea(body);
    auto* toggleLine = new QHBoxLayout(m_domainsToggle);
    toggleLine->setContentsMargins(16, 10, 12, 10);
    m_domainsTitle = label({}, 15, s.onSurface, m_domainsToggle);
    m_domainsArrow = new QLabel(m_domainsToggle);
    toggleLine->addWidget(m_domainsTitle, 1);
    toggleLine->addWidget(m_domainsArrow);
    rows->addWidget(m_domainsToggle);
    // Flips the expanded flag only; refresh() builds or empties the list to match.
    connect(m_domainsToggle, &TapArea::clicked, this, [this] {
        m_expanded = !m_expanded;
        refresh();
    });

    m_domainsBody = new QWidget(body);
    auto* domainsColumn = new QVBoxLayout(m_domainsBody);
    domainsColumn->setContentsMargins(16, 0, 8, 0);
    domainsColumn->setSpacing(2);
    // Holds one row widget per listed domain; rebuildDomainList empties and refills it.
    m_domainRows = new QVBoxLayout();
    m_domainRows->setSpacing(0);
    domainsColumn->addLayout(m_domainRows);
    auto* inputLine = new QHBoxLayout();
    m_domainField = new TextField(QStringLiteral("添加域名，例：example.com"), m_domainsBody);
    m_domainField->lineEdit()->setAccessibleName(QStringLiteral("添加域名"));
    m_domainAdd = new Button(QStringLiteral("添加"), ButtonVariant::tonal, m_domainsBody);
    inputLine->addWidget(m_domainField, 1);
    inputLine->addWidget(m_domainAdd);
    domainsColumn->addLayout(inputLine);
    rows->addWidget(m_domainsBody);
    connect(m_domainAdd, &Button::clicked, this, &AppOptionsSheet::addDomain);
    // The add button and the Return key share addDomain, so both follow the same checks.
    connect(m_domainField, &TextField::returnPressed, this, &AppOptionsSheet::addDomain);
    rows->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    m_delete = new Button(QStringLiteral("删除"), ButtonVariant::outlined, content);
    m_delete->setDestructive(true);
    m_save = new Button(QStringLiteral("保存"), ButtonVariant::filled, content);
    buttons->addWidget(m_delete, 1);
    buttons->addWidget(m_save, 1);
    column->addLayout(buttons);
    connect(m_delete, &Button::clicked, this, [this] {
        if (isClosing()) {
            return;
        }
        // Deleting takes effect at once, without "保存", and uses the id the route had when the
        // sheet opened.
        m_container.appRoutesProvider().remove(m_route.id);
        closeWithResult(1);
    });
    connect(m_save, &Button::clicked, this, [this] {
        if (isClosing()) {
            return;
        }
        // Only here does the stored route take the edited action, flag, domains and server.
        m_container.appRoutesProvider().updateRoute(workingRoute());
        closeWithResult(1);
    });

    setContent(content);
    // The first refresh fills the texts and visibility that the builders left empty, such as the
    // node subtitle and the domain title.
    refresh();
}

QWidget* AppOptionsSheet::buildHeader() {
    const ColorScheme& s = Theme::colors();
    auto* header = new QWidget(this);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 4);
    line->setSpacing(12);
    line->addWidget(new AppIconBadge(m_route.iconLetter, QColor::fromRgba(m_route.iconColor), 44,
                                     AppIconBadge::Shape::roundedSquare, header));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(label(m_route.name, 18, s.onSurface, header, QFont::DemiBold));
    // The count comes from the route as opened and is not updated while domains are edited.
    texts->addWidget(label(QString::number(m_route.domains.size()) + QStringLiteral(" 个域名"), 12,
                           s.onSurfaceVariant, header));
    line->addLayout(texts, 1);
    m_dismiss = makeIconButton(QStringLiteral("close"), QStringLiteral("关闭"), 36, header);
    line->addWidget(m_dismiss, 0, Qt::AlignTop);
    connect(m_dismiss, &QToolButton::clicked, this, [this] { closeWithResult(kDismissed); });
    return header;
}

QWidget* AppOptionsSheet::buildEnabledRow() {
    const ColorScheme& s = Theme::colors();
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 8, 12, 8);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(label(QStringLiteral("启用此规则"), 15, s.onSurface, row));
    m_enabledSubtitle = label({}, 12, s.onSurfaceVariant, row);
    texts->addWidget(m_enabledSubtitle);
    line->addLayout(texts, 1);
    m_enabled = new Switch(row);
    m_enabled->setAccessibleName(QStringLiteral("启用此规则"));
    m_enabled->setChecked(m_enabledValue);
    line->addWidget(m_enabled);
    connect(m_enabled, &Switch::toggled, this, [this](bool on) {
        m_enabledValue = on;
        refresh();
    });
    return row;
}

AppRoute AppOptionsSheet::workingRoute() const {
    // The id, name and icon come from the opened route; only the edited fields come from the
    // working members.
    return m_route.copyWith(m_action, m_domains, m_enabledValue, m_serverId, m_serverName);
}

QString AppOptionsSheet::enabledSubtitle() const {
    return m_enabledSubtitle->text();
}

QString AppOptionsSheet::nodeSubtitle() const {
    return m_nodeSubtitle->text();
}

// Returns the first tool button inside each row. The list is empty while collapsed, because
// rebuildDomainList then adds no rows.
QList<QToolButton*> AppOptionsSheet::domainRemoveButtons() const {
    QList<QToolButton*> buttons;
    for (int i = 0; i < m_domainRows->count(); ++i) {
        if (QWidget* row = m_domainRows->itemAt(i)->widget()) {
            buttons.append(row->findChild<QToolButton*>());
        }
    }
    return buttons;
}

void AppOptionsSheet::openPicker() {
    // Only one picker at a time. The QPointer becomes null once the picker is destroyed, which
    // allows a new one.
    if (m_picker || isClosing()) {
        return;
    }
    // The picker is given the current server id. Its choice only changes the working copy until
    // "保存".
    m_picker = new ServerPickerSheet(this, m_container, m_serverId);
    connect(m_picker, &ServerPickerSheet::chosen, this, [this](const ServerChoice& choice) {
        m_serverId = choice.serverId;
        m_serverName = choice.serverName;
        refresh();
    });
    m_picker->open();
}

void AppOptionsSheet::addDomain() {
    // Leading and trailing spaces are trimmed: "  example.com " becomes "example.com". Empty text
    // and an exact duplicate are ignored silently. The duplicate check is case-sensitive, so
    // "Example.com" is added beside "example.com".
    const QString domain = m_domainField->text().trimmed();
    if (domain.isEmpty() || m_domains.contains(domain)) {
        return;
    }
    if (!isValidDomainEntry(domain)) {
        Toast::showError(this, QStringLiteral("无效的域名：") + domain);
        // Invalid input stays in the field, so it can be corrected.
        return;
    }
    m_domains.append(domain);
    m_domainField->setText({});
    refresh();
}

void AppOptionsSheet::refresh() {
    m_enabledSubtitle->setText(m_enabledValue ? QStringLiteral("该应用分流规则生效中")
                                              : QStringLiteral("规则已暂停，流量走默认路由"));
    const bool proxy = m_action == AppRoute::actionProxy();
    // With no server name, the route follows the proxy and the subtitle says "跟随代理".
    m_nodeSubtitle->setText(m_serverName.value_or(QStringLiteral("跟随代理")));
    m_nodeRow->setAccessibleName(QStringLiteral("选择节点 ") + m_nodeSubtitle->text());
    m_nodeRow->setVisible(proxy);
    // The follow button appears only for the proxy action while a specific server is chosen.
    m_follow->setVisible(proxy && m_serverId.has_value());
    m_domainsTitle->setText(QStringLiteral("域名列表（") + QString::number(m_domains.size()) +
                            QStringLiteral("）"));
    m_domainsToggle->setAccessibleName(m_domainsTitle->text());
    m_domainsArrow->setPixmap(
        Icons::pixmap(m_expanded ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                      Theme::colors().onSurfaceVariant, 20, devicePixelRatioF()));
    m_domainsBody->setVisible(m_expanded);
    // The domain list is rebuilt on every refresh, even for unrelated changes such as the switch.
    rebuildDomainList();
    relayout();
}

void AppOptionsSheet::rebuildDomainList() {
    const ColorScheme& s = Theme::colors();
    // Later: a row's own remove control may be what is running now.
    while (QLayoutItem* item = m_domainRows->takeAt(0)) {
        // Hidden at once, so a removed row disappears before it is deleted. takeAt(0) returns null
        // once the layout is empty, which ends the loop.
        item->widget()->hide();
        item->widget()->deleteLater();
        delete item;
    }
    // When collapsed the layout stays empty, so no rows or remove buttons exist.
    if (!m_expanded) {
        return;
    }
    for (const QString& domain : m_domains) {
        auto* row = new QWidget(m_domainsBody);
        row->setAccessibleName(domain);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* text = label(domain, 13, s.onSurface, row);
        text->setFont(monospaceFont(13));
        line->addWidget(text, 1);
        auto* remove =
            makeIconButton(QStringLiteral("close"), QStringLiteral("删除 ") + domain, 28, row);
        line->addWidget(remove);
        connect(remove, &QToolButton::clicked, this, [this, domain] {
            // Removes every entry equal to this text, and the refresh that follows rebuilds the
            // rows.
            m_domains.removeAll(domain);
            refresh();
        });
        m_domainRows->addWidget(row);
        // Shown explicitly, because the row joins a parent that may already be visible.
        row->show();
    }
}

}  // namespace veyra
