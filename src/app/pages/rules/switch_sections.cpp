/*
 * Builds two settings sections for the rules page, each a switch tied to a boolean setting in the
 * container, plus content shown only while that setting is on. Each constructor makes its switch
 * through boundSwitch, which writes the user's toggles back to the setting. It then subscribes
 * with watchChanges so that every change of the setting reruns refresh; the LAN section also
 * reruns it on changes of the local IP provider. refresh reads the providers, re-syncs the switch
 * and decides what appears below it. The TUN section only shows or hides one warning row, while
 * the LAN section throws away and rebuilds its address cards and copy buttons on every call.
 */
#include "pages/rules/switch_sections.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/switch_row.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "pages/rules/rules_widgets.h"
#include "providers/app_container.h"

namespace veyra {

namespace {

// How long the toast after a copy stays up, in milliseconds.
constexpr int kCopiedNoticeMs = 2000;
// Appended after a colon to the detected local IP; the same value appears in both the HTTP and the
// SOCKS5 card.
constexpr int kProxyPort = 10808;

// An icon and a line of small text.
QWidget* iconLine(const QString& iconName, const QString& text, const QColor& color,
                  QWidget* parent) {
    auto* row = new QWidget(parent);
    // The whole text becomes the row's accessible name, so assistive tools read one line even
    // though it is split across an icon and a label.
    row->setAccessibleName(text);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(18, 4, 18, 8);
    line->setSpacing(6);
    auto* icon = new QLabel(row);
    // The icon is 16 logical pixels, rendered for the row's device pixel ratio at the moment the
    // row is built.
    icon->setPixmap(Icons::pixmap(iconName, color, 16, row->devicePixelRatioF()));
    auto* label = new TextLabel(text, row);
    label->setFont(Theme::font(12));
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(color)));
    line->addWidget(icon);
    // Stretch 1 gives the label all spare width to wrap in, while the icon keeps its pixmap size.
    line->addWidget(label, 1);
    return row;
}

// Shows what was just laid out at once rather than on the next turn of the event loop.
void showAll(QLayout* column) {
    // Children added to a parent that is already visible stay hidden until shown, so each newly
    // added widget is shown here; items without a widget, such as spacers, are skipped.
    for (int i = 0; i < column->count(); ++i) {
        if (QWidget* widget = column->itemAt(i)->widget()) {
            widget->show();
        }
    }
}

// Returns a switch row that starts at the setting's current state and passes every toggle on to
// setting.setValue. The lambda holds the setting by reference, so the setting must outlive
// `parent`, which owns the connection.
SwitchRow* boundSwitch(const QString& title, const QString& subtitle, BoolSettingNotifier& setting,
                       QWidget* parent) {
    auto* row = new SwitchRow(title, subtitle, parent);
    row->switchButton()->setAccessibleName(title);
    row->setCheckedSilently(setting.state());
    QObject::connect(row, &SwitchRow::toggled, parent,
                     [&setting](bool on) { setting.setValue(on); });
    return row;
}

}  // namespace

TunModeSection::TunModeSection(AppContainer& container, QWidget* parent)
    : SectionBlock(QStringLiteral("shield"), QStringLiteral("TUN 全局接管"),
                   QStringLiteral("虚拟网卡模式"), parent)
    , m_container(container) {
    m_switch = boundSwitch(QStringLiteral("代理全部网络流量"),
                           QStringLiteral("关闭后仅代理 HTTP/SOCKS5 应用"),
                           m_container.tunModeProvider(), this);
    addRow(m_switch);
    m_warning =
        iconLine(QStringLiteral("warning"), QStringLiteral("Windows TUN 模式需要以管理员权限运行"),
                 Theme::colors().warning, this);
    // The switch row gets 8 px vertical and 18 px horizontal margins inside its own layout.
    m_switch->layout()->setContentsMargins(18, 8, 18, 8);
    // The warning row is appended directly to the section's own layout, which must be a
    // QVBoxLayout for this cast to hold.
    static_cast<QVBoxLayout*>(layout())->addWidget(m_warning);
    // Changes made anywhere, not only through this switch, reach refresh. The direct call below
    // brings the switch and warning in line with the current state without waiting for the first
    // change.
    watchChanges(&m_container.tunModeProvider(), this, [this] { refresh(); });
    refresh();
}

bool TunModeSection::warningShown() const {
    // isHidden reflects refresh's own choice even while the section is not on screen, where
    // isVisible would report false.
    return !m_warning->isHidden();
}

void TunModeSection::refresh() {
    const bool on = m_container.tunModeProvider().state();
    // Re-syncing the switch here covers setting changes that did not come from this switch.
    m_switch->setCheckedSilently(on);
    m_warning->setVisible(on);
}

LanProxySection::LanProxySection(AppContainer& container, QWidget* parent)
    : SectionBlock(QStringLiteral("lan"), QStringLiteral("局域网代理"), QStringLiteral("LAN Proxy"),
                   parent)
    , m_container(container) {
    m_switch =
        boundSwitch(QStringLiteral("允许局域网设备连接"), QStringLiteral("同一 Wi-Fi 下共享代理"),
                    m_container.lanProxyEnabledProvider(), this);
    // Same margins as the TUN switch, set here before the row is added rather than after.
    m_switch->layout()->setContentsMargins(18, 8, 18, 8);
    addRow(m_switch);
    // Container for everything under the switch; refresh empties and refills its column on every
    // call.
    m_details = new QWidget(this);
    auto* column = new QVBoxLayout(m_details);
    column->setContentsMargins(0, 0, 0, 8);
    static_cast<QVBoxLayout*>(layout())->addWidget(m_details);
    watchChanges(&m_container.lanProxyEnabledProvider(), this, [this] { refresh(); });
    // A change of the detected IP also rebuilds the cards, so the shown address follows the
    // provider.
    watchChanges(&m_container.localIpProvider(), this, [this] { refresh(); });
    refresh();
}

QStringList LanProxySection::detailTexts() const {
    QStringList texts;
    // While the switch is off the details are hidden, and the result is an empty list.
    if (m_details->isHidden()) {
        return texts;
    }
    for (QLabel* label : m_details->findChildren<QLabel*>()) {
        // Visibility is judged relative to m_details, so this works whether or not the window is
        // shown. Labels that refresh hid but deleteLater has not yet freed are skipped.
        if (label->isVisibleTo(m_details) && !label->text().isEmpty()) {
            texts.append(label->text());
        }
    }
    return texts;
}

QWidget* LanProxySection::addressCard(const QString& label, const QString& address,
                                      QWidget* parent) {
    const ColorScheme& s = Theme::colors();
    auto* card = new QWidget(parent);
    // The object-name selector keeps the background and radius rule off the card's child labels
    // and button.
    card->setObjectName(QStringLiteral("addressCard"));
    // A plain QWidget paints a style-sheet background only with this attribute set.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setAccessibleName(label + QStringLiteral(" ") + address);
    card->setStyleSheet(QStringLiteral("#addressCard { background: %1; border-radius: 12px; }")
                            .arg(cssColor(s.surfaceContainerHighest)));
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(14, 8, 8, 8);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* title = new TextLabel(label, card);
    title->setFont(Theme::font(11, QFont::DemiBold));
    title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.primary)));
    auto* value = new TextLabel(address, card);
    value->setFont(monospaceFont(13));
    value->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    texts->addWidget(title);
    texts->addWidget(value);
    line->addLayout(texts, 1);
    auto* copy =
        makeIconButton(QStringLiteral("copy"),
                       QStringLiteral("复制 ") + label + QStringLiteral(" 地址"), 32, card);
    line->addWidget(copy);
    // Registered here so copyButtons lists the buttons in the order the cards are built.
    m_copyButtons.append(copy);
    // The address is captured by value, so each button copies the address its card was built with.
    connect(copy, &QToolButton::clicked, this, [this, address] {
        // With no clipboard on the platform nothing is copied, but the toast below is still shown.
        if (const auto& clipboard = m_container.platform().clipboard) {
            clipboard->setText(address);
        }
        ToastOptions options;
        options.durationMs = kCopiedNoticeMs;
        Toast::show(this, QStringLiteral("已复制到剪贴板"), options);
    });
    return card;
}

void LanProxySection::refresh() {
    // Read first: a load that finishes at once reports its change (and refreshes) right here,
    // before anything below is built.
    auto& localIp = m_container.localIpProvider();
    // ip has a value only when the provider is in the data state and that data itself holds an
    // address. Any other state, or data without an address, gives nullopt and the "cannot detect"
    // line.
    const std::optional<QString> ip = localIp.state() == FutureState::data
                                          ? localIp.value().value_or(std::nullopt)
                                          : std::nullopt;
    const bool on = m_container.lanProxyEnabledProvider().state();
    m_switch->setCheckedSilently(on);
    QLayout* column = m_details->layout();
    // Every old item is taken out. Its widget is hidden at once, so detailTexts and the layout
    // stop counting it, and is freed later through deleteLater.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (item->widget()) {
            item->widget()->hide();
            item->widget()->deleteLater();
        }
        delete item;
    }
    // The old buttons go with their cards; the list stays empty while the switch is off or no IP
    // is known.
    m_copyButtons.clear();
    // Visibility is set before the early returns, so the details hide as soon as the switch goes
    // off.
    m_details->setVisible(on);
    if (!on) {
        return;
    }
    const ColorScheme& s = Theme::colors();
    if (!ip) {
        column->addWidget(iconLine(QStringLiteral("info"), QStringLiteral("无法检测本机 IP 地址"),
                                   s.onSurfaceVariant, m_details));
        showAll(column);
        return;
    }
    column->addWidget(
        iconLine(QStringLiteral("info"),
                 QStringLiteral("在其他设备的 Wi-Fi 代理设置中填入以上地址即可共享。"),
                 s.onSurfaceVariant, m_details));
    auto* cards = new QWidget(m_details);
    auto* line = new QHBoxLayout(cards);
    line->setContentsMargins(18, 0, 18, 4);
    line->setSpacing(10);
    // The address is the IP, a colon and kProxyPort; both cards receive the same string.
    const QString address = *ip + QStringLiteral(":") + QString::number(kProxyPort);
    // Both cards have stretch 1 and split the row evenly. HTTP is built first, so it is first in
    // copyButtons.
    line->addWidget(addressCard(QStringLiteral("HTTP"), address, cards), 1);
    line->addWidget(addressCard(QStringLiteral("SOCKS5"), address, cards), 1);
    column->addWidget(cards);
    // Without this, the new cards and line would stay hidden inside the already-visible details
    // widget.
    showAll(column);
}

}  // namespace veyra
