/*
 * Builds the three home-screen cards: the account's plan, the notice shown without a plan, and
 * traffic use. Each card is a QWidget that wraps a filled Card through wrapCard. The setters
 * format values with the home_format helpers and copy each text into an accessible name. Colours
 * come from Theme and are re-applied on every palette change; SubscribeCard also re-applies them
 * when its expired state flips.
 */
#include "pages/home/plan_cards.h"

#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "components/button.h"
#include "components/card.h"
#include "components/icons.h"
#include "components/paint_helpers.h"
#include "components/tag.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/usage_bar.h"
#include "pages/home/check_in_row.h"
#include "pages/home/home_format.h"

namespace veyra {

namespace {

// Returns the card's inner layout. The owner's layout has no margins, so the card fills its owner,
// and callers add their content to the returned column.
QVBoxLayout* wrapCard(QWidget* owner, Card* card) {
    auto* frame = new QVBoxLayout(owner);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(18, 16, 18, 16);
    return column;
}

}  // namespace

SubscribeCard::SubscribeCard(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_card(new Card(CardStyle::filled, this))
    , m_icon(new QLabel(m_card))
    , m_title(new TextLabel({}, m_card))
    , m_reset(new Tag({}, TagTone::primary, m_card))
    , m_expiry(new TextLabel({}, m_card))
    , m_renew(new Button(QStringLiteral("续费"), ButtonVariant::tonal, m_card))
    , m_divider(new QWidget(m_card))
    , m_checkIn(new CheckInRow(container, m_card)) {
    m_title->setObjectName(QStringLiteral("planTitle"));
    m_title->setFont(Theme::font(16, QFont::DemiBold));
    // The Ignored horizontal policy lets the title shrink below its text width; fitTitle then
    // elides the text to whatever width the layout gives.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_expiry->setFont(Theme::font(13));
    m_renew->setAccessibleName(QStringLiteral("续费"));
    m_divider->setFixedHeight(1);
    m_divider->setAttribute(Qt::WA_StyledBackground);
    // Hidden until setPlan receives a reset day.
    m_reset->hide();

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(m_title, 1);
    titleRow->addWidget(m_reset);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addLayout(titleRow);
    texts->addWidget(m_expiry);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(m_icon, 0, Qt::AlignVCenter);
    top->addLayout(texts, 1);
    top->addWidget(m_renew, 0, Qt::AlignVCenter);

    QVBoxLayout* column = wrapCard(this, m_card);
    column->setSpacing(12);
    column->addLayout(top);
    column->addWidget(m_divider);
    column->addWidget(m_checkIn);
    connect(m_renew, &QPushButton::clicked, this, &SubscribeCard::renewRequested);
    refreshColors();
}

void SubscribeCard::setPlan(const std::optional<QString>& planName,
                            const std::optional<qint64>& expiredAt,
                            const std::optional<qint64>& resetDay) {
    // m_fullTitle keeps the uncut name, so every resize can elide again from the whole text.
    m_fullTitle = planName.value_or(QStringLiteral("当前套餐"));
    m_title->setAccessibleName(m_fullTitle);
    fitTitle();
    // The current local time decides expiry, so the line is only as fresh as the last setPlan
    // call.
    const ExpiryText expiry = expiryText(expiredAt, QDateTime::currentDateTime());
    m_expiry->setText(expiry.text);
    m_expiry->setAccessibleName(expiry.text);
    // Example: reset day 15 gives "每月15日重置". Without a reset day the old text stays but the tag is
    // hidden.
    if (resetDay) {
        m_reset->setText(QStringLiteral("每月") + QString::number(*resetDay) +
                         QStringLiteral("日重置"));
    }
    m_reset->setVisible(resetDay.has_value());
    // Colours are rebuilt only when the expired state changes.
    if (expiry.expired != m_expired) {
        m_expired = expiry.expired;
        refreshColors();
    }
}

QString SubscribeCard::expiryLine() const {
    return m_expiry->text();
}

QString SubscribeCard::resetBadge() const {
    // A hidden tag reads as empty, whatever text it still holds.
    return m_reset->isHidden() ? QString() : m_reset->text();
}

void SubscribeCard::fitTitle() {
    // Before layout the label may be very narrow and elide to almost nothing; resizeEvent fits the
    // title again once the real width is known.
    const int width = std::max(0, m_title->width());
    m_title->setText(m_title->fontMetrics().elidedText(m_fullTitle, Qt::ElideRight, width));
}

// The layout has already resized the title by now, so elision uses its new width.
void SubscribeCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitTitle();
}

void SubscribeCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void SubscribeCard::refreshColors() {
    const ColorScheme& s = Theme::colors();
    const QColor accent = m_expired ? s.error : s.primary;
    m_icon->setPixmap(Icons::pixmap(QStringLiteral("premium"), accent, 32, devicePixelRatioF()));
    m_title->setStyleSheet(colorRule(s.onSurface));
    m_expiry->setStyleSheet(colorRule(m_expired ? s.error : s.onSurfaceVariant));
    m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(s.outlineVariant)));
}

NoSubscribeCard::NoSubscribeCard(QWidget* parent)
    : QWidget(parent)
    , m_card(new Card(CardStyle::filled, this))
    , m_icon(new QLabel(m_card))
    , m_text(new TextLabel(QStringLiteral("暂无有效套餐，前往「商店」购买"), m_card)) {
    m_text->setFont(Theme::font(14));
    m_text->setWordWrap(true);
    QVBoxLayout* column = wrapCard(this, m_card);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(m_icon);
    row->addWidget(m_text, 1);
    column->addLayout(row);
    refreshColors();
}

QString NoSubscribeCard::text() const {
    return m_text->text();
}

void NoSubscribeCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void NoSubscribeCard::refreshColors() {
    const ColorScheme& s = Theme::colors();
    // The fill is the error container colour at 30% opacity, not the full error fill.
    m_card->setBackgroundColor(withAlpha(s.errorContainer, 0.3));
    m_icon->setPixmap(Icons::pixmap(QStringLiteral("warning"), s.error, 24, devicePixelRatioF()));
    m_text->setStyleSheet(colorRule(s.onSurface));
}

TrafficCard::TrafficCard(QWidget* parent)
    : QWidget(parent)
    , m_card(new Card(CardStyle::filled, this))
    , m_title(new TextLabel(QStringLiteral("流量使用"), m_card))
    , m_amounts(new TextLabel({}, m_card))
    , m_bar(new UsageBar(m_card))
    , m_footer(new TextLabel({}, m_card)) {
    m_title->setFont(Theme::font(15, QFont::DemiBold));
    m_amounts->setFont(Theme::font(13));
    m_footer->setFont(Theme::font(12));
    QVBoxLayout* column = wrapCard(this, m_card);
    column->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->addWidget(m_title);
    header->addStretch(1);
    header->addWidget(m_amounts);
    column->addLayout(header);
    column->addWidget(m_bar);
    column->addWidget(m_footer);
    refreshColors();
}

// The header, the bar and the footer all come from the same used and quota values. Example: 5 GB
// used of 20 GB gives a bar fraction of 0.25.
void TrafficCard::setTraffic(qint64 used, qint64 quota) {
    m_amounts->setText(trafficHeader(used, quota));
    m_amounts->setAccessibleName(m_amounts->text());
    m_bar->setFraction(trafficFraction(used, quota));
    m_bar->setAccessibleName(QStringLiteral("流量使用"));
    m_footer->setText(trafficFooter(used, quota));
    m_footer->setAccessibleName(m_footer->text());
}

QString TrafficCard::header() const {
    return m_amounts->text();
}

QString TrafficCard::footer() const {
    return m_footer->text();
}

void TrafficCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void TrafficCard::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_title->setStyleSheet(colorRule(s.onSurface));
    m_amounts->setStyleSheet(colorRule(s.onSurfaceVariant));
    m_footer->setStyleSheet(colorRule(s.onSurfaceVariant));
}

}  // namespace veyra
