/*
 * Builds the rules page as one scrolling column of sections and rebuilds that whole column when
 * the palette changes. The constructor sets up the scroll area and a watch on the tunnel status,
 * then calls rebuild. Rebuild makes a fresh content widget, wires the sections' signals to the
 * sheet and dialog openers and to the RulesTransfer, and swaps the content into the scroll area
 * while keeping the scroll offset. The custom rules section's state is read out before each
 * rebuild and handed to its replacement, so the user's place there survives a theme change.
 * refreshNotice ties the notice's visibility to whether the tunnel is connected.
 */
#include "pages/rules/rules_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/confirm_dialog.h"
#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/rules/add_app_sheet.h"
#include "pages/rules/app_options_sheet.h"
#include "pages/rules/custom_app_dialog.h"
#include "pages/rules/default_rules_section.h"
#include "pages/rules/rules_transfer.h"
#include "pages/rules/rules_widgets.h"
#include "pages/rules/switch_sections.h"
#include "providers/app_container.h"

namespace veyra {

namespace {

// Upper bound, in pixels, for the centred column; in wider windows the extra space goes to the two
// side stretches.
constexpr int kRulesPageMaxContentWidth = 720;

// Builds the warning strip: a rounded, outlined box filled with the warning colour at 14% opacity,
// holding an info icon and wrapping text in the full warning colour. The widget belongs to parent,
// and the caller adds it to a layout.
QWidget* connectedNotice(QWidget* parent) {
    const QColor tone = Theme::colors().warning;
    auto* notice = new QWidget(parent);
    notice->setObjectName(QStringLiteral("connectedNotice"));
    // Without this attribute a plain QWidget does not paint the style sheet's background and
    // border.
    notice->setAttribute(Qt::WA_StyledBackground);
    QColor fill = tone;
    fill.setAlphaF(0.14f);
    notice->setStyleSheet(QStringLiteral("#connectedNotice { background: %1; border-radius: 12px; "
                                         "border: 1px solid %2; }")
                              .arg(cssColor(fill), cssColor(tone)));
    const QString text = QStringLiteral("代理已连接，修改规则后需重新连接才能生效");
    // The accessible name repeats the visible text, so screen readers announce the whole notice.
    notice->setAccessibleName(text);
    auto* line = new QHBoxLayout(notice);
    line->setContentsMargins(14, 10, 14, 10);
    line->setSpacing(8);
    auto* icon = new QLabel(notice);
    // The icon is rendered at the widget's device pixel ratio so it stays sharp on high-density
    // screens.
    icon->setPixmap(Icons::pixmap(QStringLiteral("info"), tone, 18, notice->devicePixelRatioF()));
    auto* label = new TextLabel(text, notice);
    label->setFont(Theme::font(13, QFont::DemiBold));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(tone)));
    line->addWidget(icon);
    // Stretch 1 gives the label the remaining width to wrap in, while the icon keeps its own size.
    line->addWidget(label, 1);
    return notice;
}

}  // namespace

// The transfer is a child of this page, so it outlives every rebuild and is deleted only with the
// page.
RulesPage::RulesPage(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_transfer(new RulesTransfer(container, this))
    , m_scroll(new QScrollArea(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // A resizable widget makes the content track the viewport width, so the column re-centres on
    // resize; horizontal scrolling is off because the column caps its own width.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(m_scroll);
    // A status change only toggles the notice; it does not rebuild the page.
    watchChanges(&m_container.tunnelStatusProvider(), this, [this] { refreshNotice(); });
    // This call must come last, because m_notice and the section pointers are null until rebuild
    // runs, and refreshNotice dereferences m_notice.
    rebuild();
}

QString RulesPage::helpText() {
    return QStringLiteral(
        "规则优先级（从高到低）：\n1. 应用分流规则（代理/直连）\n2. 自定义代理规则\n3. "
        "自定义直连规则\n4. 系统内置规则（局域网直连、CN 直连）\n5. 默认出站（代理）\n\n应用分流："
        "\n• 为指定应用的域名设置独立的代理/直连策略\n• 可选择特定节点（仅作标记，实际走主连接）"
        "\n\nTUN 模式：\n• 开启后接管系统全部流量（含 UDP）\n• 关闭时仅代理 HTTP/SOCKS5 流量\n\n"
        "局域网代理：\n• 开启后局域网内其他设备可通过此电脑访问代理\n\n修改后需重新连接才能生效。");
}

// m_notice can be null before the first rebuild. isHidden reads the notice's own flag, so the
// answer does not depend on whether the page itself is on screen.
bool RulesPage::connectedNoticeShown() const {
    return m_notice && !m_notice->isHidden();
}

// m_rebuilding stops changeEvent from scheduling another rebuild for palette changes raised while
// this one runs.
void RulesPage::rebuild() {
    m_rebuilding = true;
    // On the first call no section exists yet, so m_customState keeps its default value.
    if (m_custom) {
        m_customState = m_custom->state();
    }
    const ColorScheme& s = Theme::colors();
    auto* content = new QWidget(m_scroll);
    content->setObjectName(QStringLiteral("rulesContent"));
    content->setStyleSheet(
        QStringLiteral("#rulesContent { background: %1; }").arg(cssColor(s.surface)));
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(24, 20, 24, 120);
    // One centred column, no wider than reads well.
    auto* inner = new QWidget(content);
    inner->setMaximumWidth(kRulesPageMaxContentWidth);
    inner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    // The side stretches have weight 1 and the column has weight 100, so the column takes nearly
    // all the width until it reaches its 720 px cap. After that the two stretches share what is
    // left and keep the column centred.
    outer->addStretch(1);
    outer->addWidget(inner, 100);
    outer->addStretch(1);

    auto* appBar = new QHBoxLayout();
    auto* title = new TextLabel(QStringLiteral("规则"), content);
    title->setFont(Theme::font(26, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_help = makeIconButton(QStringLiteral("help"), QStringLiteral("规则说明"), 40, content);
    appBar->addWidget(title, 1);
    appBar->addWidget(m_help);
    column->addLayout(appBar);
    // A new help button is made on every rebuild and connected here; the old connection goes away
    // with the old button.
    connect(m_help, &QToolButton::clicked, this, &RulesPage::openHelp);

    m_notice = connectedNotice(content);
    column->addWidget(m_notice);
    m_tun = new TunModeSection(m_container, content);
    // The saved state is passed in so the new section shows what the old one showed.
    m_custom = new CustomRulesSection(m_container, m_customState, content);
    m_defaults = new DefaultRulesSection(m_container, content);
    m_lan = new LanProxySection(m_container, content);
    // The casts give the braced list one element type; four different pointer types would not
    // deduce a std::initializer_list.
    for (QWidget* section : {static_cast<QWidget*>(m_tun), static_cast<QWidget*>(m_custom),
                             static_cast<QWidget*>(m_defaults), static_cast<QWidget*>(m_lan)}) {
        column->addWidget(section);
    }
    // The trailing stretch keeps the sections packed at the top when the content is shorter than
    // the viewport.
    column->addStretch(1);
    connect(m_custom, &CustomRulesSection::addAppRequested, this, &RulesPage::openAddAppSheet);
    connect(m_custom, &CustomRulesSection::customAppRequested, this,
            &RulesPage::openCustomAppDialog);
    connect(m_custom, &CustomRulesSection::routeOpened, this, &RulesPage::openAppOptions);
    // Export and import run in the page-owned RulesTransfer, so a flow that is still running is
    // not tied to a section that a later rebuild deletes.
    connect(m_custom, &CustomRulesSection::backupRequested, m_transfer,
            &RulesTransfer::exportRules);
    connect(m_custom, &CustomRulesSection::importRequested, m_transfer,
            &RulesTransfer::importRules);

    // The offset is read before the old content goes; on the first build there is no widget, and
    // scrolling starts at 0.
    const int scrolled = m_scroll->widget() ? m_scroll->verticalScrollBar()->value() : 0;
    // takeWidget only detaches the old content, so it is deleted here. The old sections and help
    // button go with it, and the member pointers already point at their replacements.
    delete m_scroll->takeWidget();
    m_scroll->setWidget(content);
    m_scroll->verticalScrollBar()->setValue(scrolled);
    // A new notice starts out visible, so its visibility is set here from the current tunnel
    // status.
    refreshNotice();
    m_rebuilding = false;
}

void RulesPage::refreshNotice() {
    // Only the connected status shows the notice; every other status hides it.
    m_notice->setVisible(m_container.tunnelStatusProvider().value() == TunnelStatus::connected);
}

void RulesPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Rebuilt later: the palette reaches the children while this event is still delivered.
    if (event->type() == QEvent::PaletteChange && !m_rebuilding) {
        QTimer::singleShot(0, this, [this] { rebuild(); });
    }
}

void RulesPage::openHelp() {
    // The page keeps no pointer to the help dialog and does not wait for its answer.
    auto* dialog = new ConfirmDialog(this, QStringLiteral("规则说明"), helpText());
    dialog->setDismissible(true);
    dialog->addAction(QStringLiteral("了解了"), ButtonVariant::filled, 1);
    dialog->open();
}

void RulesPage::openAddAppSheet() {
    // The add-app sheet can ask for the custom-app dialog, so that request goes to the same opener
    // the custom rules section uses.
    auto* sheet = new AddAppSheet(this, m_container.appRoutesProvider());
    connect(sheet, &AddAppSheet::customAppRequested, this, &RulesPage::openCustomAppDialog);
    sheet->open();
}

void RulesPage::openCustomAppDialog() {
    (new CustomAppDialog(this, m_container.appRoutesProvider()))->open();
}

// Reached through the section's routeOpened signal, with the route that was tapped.
void RulesPage::openAppOptions(const AppRoute& route) {
    (new AppOptionsSheet(this, m_container, route))->open();
}

}  // namespace veyra
