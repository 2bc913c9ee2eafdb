/*
 * Provides the backpack screen's building blocks: a label/value row, an icon-and-title section
 * header, the card for the active plan, a card per standby plan, and a banner shown when switching
 * is locked. Every widget keeps its text colours in a refreshColors method. The constructor calls
 * it once, and it runs again on each palette change, so a theme switch restyles the widgets in
 * place. Cards expose their rows through rowValue, which searches their InfoRow children by label
 * text.
 */
#include "pages/account/backpack_cards.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/icons.h"
#include "components/tag.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/usage_bar.h"
#include "pages/account/account_format.h"

namespace veyra {

namespace {

// Wraps a colour as a one-rule style sheet; cssColor, from the theme helpers, supplies the value
// text.
QString colorCss(const QColor& color) {
    return QStringLiteral("color: %1;").arg(cssColor(color));
}

// findChildren searches the whole subtree, so rows inside nested layouts are found too. The first
// row whose label matches wins. An unknown label returns an empty string.
QString rowValueIn(const QWidget* card, const QString& label) {
    for (const InfoRow* row : card->findChildren<InfoRow*>()) {
        if (row->label() == label) {
            return row->value();
        }
    }
    return {};
}

// The name takes stretch 1, so anything added to the row later, such as a tag or button, stays at
// its natural size on the right. The name wraps instead of pushing those widgets off.
QHBoxLayout* headerRow(TextLabel* name) {
    name->setFont(Theme::font(16, QFont::DemiBold));
    name->setWordWrap(true);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(name, 1);
    return row;
}

}  // namespace

// The stretch between label and value pushes the value to the right edge. Its right alignment
// keeps it flush there when it is wider than its text.
InfoRow::InfoRow(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent), m_label(new TextLabel(label, this)), m_value(new TextLabel(value, this)) {
    m_label->setFont(Theme::font(13));
    m_value->setFont(Theme::font(13, QFont::Medium));
    m_value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->addWidget(m_label);
    row->addStretch(1);
    row->addWidget(m_value);
    refreshColors();
}

QString InfoRow::label() const {
    return m_label->text();
}

QString InfoRow::value() const {
    return m_value->text();
}

// The base handler runs first. On a palette change the two labels are restyled with the current
// theme colours.
void InfoRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void InfoRow::refreshColors() {
    m_label->setStyleSheet(colorCss(Theme::colors().onSurfaceVariant));
    m_value->setStyleSheet(colorCss(Theme::colors().onSurface));
}

SectionHeader::SectionHeader(const QString& title, const QString& iconName, QWidget* parent)
    : QWidget(parent)
    , m_iconName(iconName)
    , m_icon(new QLabel(this))
    , m_title(new TextLabel(title, this)) {
    m_title->setFont(Theme::font(15, QFont::DemiBold));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 8, 4, 0);
    row->setSpacing(6);
    row->addWidget(m_icon);
    row->addWidget(m_title);
    row->addStretch(1);
    refreshColors();
}

QString SectionHeader::title() const {
    return m_title->text();
}

void SectionHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

// The icon is rasterised again on each refresh. It uses the current primary colour and the
// widget's device pixel ratio, so it stays sharp and in theme after a palette or screen change.
void SectionHeader::refreshColors() {
    const ColorScheme& s = Theme::colors();
    static_cast<QLabel*>(m_icon)->setPixmap(
        Icons::pixmap(m_iconName, s.primary, 20, devicePixelRatioF()));
    m_title->setStyleSheet(colorCss(s.onSurface));
}

// Built from one item. Traffic figures come from activeUsage, and the bar gets usage.ratio as its
// fill fraction.
ActiveCard::ActiveCard(const BackpackItem& item, QWidget* parent)
    : Card(CardStyle::filled, parent)
    , m_name(new TextLabel(item.shopName(), this))
    , m_trafficCaption(new TextLabel(QStringLiteral("流量"), this))
    , m_traffic(new TextLabel({}, this))
    , m_bar(new UsageBar(this))
    , m_remaining(new TextLabel({}, this)) {
    setObjectName(QStringLiteral("activeCard"));
    setCornerRadius(16);
    const ActiveUsage usage = activeUsage(item);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(8);
    QHBoxLayout* header = headerRow(m_name);
    header->addWidget(new Tag(QStringLiteral("激活中"), TagTone::success, this));
    column->addLayout(header);
    // A missing expiry is shown as "永久". Missing remaining days show as "0 天".
    column->addWidget(new InfoRow(QStringLiteral("到期时间"),
                                  item.classExpire().value_or(QStringLiteral("永久")), this));
    column->addWidget(new InfoRow(
        QStringLiteral("剩余天数"),
        QString::number(item.remainingDays().value_or(0)) + QStringLiteral(" 天"), this));
    // The traffic text reads "used / total". The line under the bar shows "剩余 " plus the remaining
    // amount, all formatted by backpackBytes.
    m_traffic->setText(backpackBytes(usage.used) + QStringLiteral(" / ") +
                       backpackBytes(usage.total));
    m_trafficCaption->setFont(Theme::font(13));
    m_traffic->setFont(Theme::font(13, QFont::Medium));
    auto* traffic = new QHBoxLayout;
    traffic->addWidget(m_trafficCaption);
    traffic->addStretch(1);
    traffic->addWidget(m_traffic);
    column->addLayout(traffic);
    m_bar->setFraction(usage.ratio);
    m_bar->setAccessibleName(QStringLiteral("流量使用"));
    column->addWidget(m_bar);
    m_remaining->setText(QStringLiteral("剩余 ") + backpackBytes(usage.remaining));
    m_remaining->setFont(Theme::font(12));
    column->addWidget(m_remaining);
    refreshColors();
}

QString ActiveCard::rowValue(const QString& label) const {
    return rowValueIn(this, label);
}

QString ActiveCard::trafficText() const {
    return m_traffic->text();
}

QString ActiveCard::remainingText() const {
    return m_remaining->text();
}

void ActiveCard::changeEvent(QEvent* event) {
    Card::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void ActiveCard::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_name->setStyleSheet(colorCss(s.onSurface));
    m_trafficCaption->setStyleSheet(colorCss(s.onSurfaceVariant));
    m_traffic->setStyleSheet(colorCss(s.onSurface));
    m_remaining->setStyleSheet(colorCss(s.onSurfaceVariant));
}

// The item is copied into m_item so the card can emit it when clicked. switchAllowed only sets
// whether the button is enabled; the card itself is built the same way either way.
StandbyCard::StandbyCard(const BackpackItem& item, bool switchAllowed, QWidget* parent)
    : Card(CardStyle::outlined, parent)
    , m_item(item)
    , m_name(new TextLabel(item.shopName(), this))
    , m_switch(new Button(QStringLiteral("切换使用"), ButtonVariant::tonal, this)) {
    setObjectName(QStringLiteral("standbyCard"));
    setCornerRadius(16);
    m_switch->setAccessibleName(QStringLiteral("切换使用 ") + item.shopName());
    m_switch->setEnabled(switchAllowed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(6);
    QHBoxLayout* header = headerRow(m_name);
    header->addWidget(m_switch);
    column->addLayout(header);
    column->addWidget(new InfoRow(QStringLiteral("套餐时长"),
                                  QString::number(item.planDays()) + QStringLiteral(" 天"), this));
    column->addWidget(
        new InfoRow(QStringLiteral("套餐流量"), backpackBytes(item.planTraffic()), this));
    column->addWidget(new InfoRow(QStringLiteral("购买时间"), item.datetime(), this));
    // The signal carries a reference to this card's own copy. A receiver that outlives the card
    // must copy it.
    connect(m_switch, &QPushButton::clicked, this, [this] { Q_EMIT switchRequested(m_item); });
    refreshColors();
}

QString StandbyCard::rowValue(const QString& label) const {
    return rowValueIn(this, label);
}

void StandbyCard::changeEvent(QEvent* event) {
    Card::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void StandbyCard::refreshColors() {
    m_name->setStyleSheet(colorCss(Theme::colors().onSurface));
}

// The banner text is a fixed prefix followed by the next allowed switch time as given. The text
// wraps and takes the row's stretch, beside a fixed-size icon.
SwitchLimitBanner::SwitchLimitBanner(const QString& nextSwitch, QWidget* parent)
    : Card(CardStyle::filled, parent)
    , m_icon(new QLabel(this))
    , m_text(new TextLabel(QStringLiteral("本月已切换，下次可切换时间：") + nextSwitch, this)) {
    setObjectName(QStringLiteral("switchLimitBanner"));
    setCornerRadius(14);
    m_text->setWordWrap(true);
    m_text->setFont(Theme::font(13));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(10);
    row->addWidget(m_icon);
    row->addWidget(m_text, 1);
    refreshColors();
}

QString SwitchLimitBanner::text() const {
    return m_text->text();
}

void SwitchLimitBanner::changeEvent(QEvent* event) {
    Card::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

// The card background is set together with the icon and text colours. All three come from the
// error-container pair, so the banner keeps its contrast in either theme.
void SwitchLimitBanner::refreshColors() {
    const ColorScheme& s = Theme::colors();
    setBackgroundColor(s.errorContainer);
    static_cast<QLabel*>(m_icon)->setPixmap(
        Icons::pixmap(QStringLiteral("info"), s.onErrorContainer, 20, devicePixelRatioF()));
    m_text->setStyleSheet(colorCss(s.onErrorContainer));
}

}  // namespace veyra
