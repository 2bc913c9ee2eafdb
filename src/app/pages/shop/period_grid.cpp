/*
 * Draws each period of a plan as a checkable card and lays the cards out in a two-column grid that
 * tracks one selection. PeriodGrid builds one PeriodCard per offered period, marks the best-saving
 * and the recommended ones with badges, and turns a card becoming checked into select(), which
 * updates m_selected and emits selectedChanged. The cards are auto-exclusive siblings, so checking
 * one unchecks the others without the grid doing it.
 */
#include "pages/shop/period_grid.h"

#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

#include "components/theme.h"
#include "pages/shop/commerce_format.h"
#include "pages/shop/plan_offer.h"

namespace veyra {

namespace {

// The paint code keeps the top 9 pixels of this height free above the card box, so the 20-pixel
// badge drawn from y 0 overlaps the card's top edge.
constexpr int kCardHeight = 90;
constexpr int kPeriodGridGap = 10;
// White badge text needs the deep tones in both looks.
const QColor kBestRed(0xD3, 0x2F, 0x2F);
const QColor kRecommendedGreen(0x2E, 0x7D, 0x32);

}  // namespace

PeriodCard::PeriodCard(const Plan& plan, SubscriptionPeriod period, QWidget* parent)
    : QAbstractButton(parent)
    , m_period(period)
    , m_price(fmtCents(plan.priceFor(period).value_or(0)))
    , m_perMonth(periodPriceLine(plan, period)) {
    setCheckable(true);
    setAutoExclusive(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(kCardHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setText(period.label());
    // The accessible name carries label and price because the card paints them itself and has no
    // child labels to read.
    setAccessibleName(period.label() + u' ' + m_price);
}

void PeriodCard::setBadge(const QString& badge, const QColor& color) {
    m_badge = badge;
    m_badgeColor = color;
    setAccessibleName(text() + u' ' + m_price + (badge.isEmpty() ? QString() : u' ' + badge));
    update();
}

QSize PeriodCard::sizeHint() const {
    return {160, kCardHeight};
}

void PeriodCard::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1, 9, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(box, 14, 14);
    painter.fillPath(shape, isChecked() ? s.primaryContainer : s.surfaceContainer);
    painter.setPen(QPen(isChecked() ? s.primary : s.outlineVariant, isChecked() ? 2 : 1));
    painter.drawPath(shape);

    const QRectF inner = box.adjusted(14, 10, -14, -10);
    painter.setPen(s.onSurface);
    painter.setFont(Theme::font(14, QFont::DemiBold));
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignTop, text());
    painter.setPen(isChecked() ? s.primary : s.onSurface);
    painter.setFont(Theme::font(18, QFont::Bold));
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, m_price);
    if (!m_perMonth.isEmpty()) {
        painter.setPen(s.onSurfaceVariant);
        painter.setFont(Theme::font(12));
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignBottom, m_perMonth);
    }
    if (!m_badge.isEmpty()) {
        painter.setFont(Theme::font(11, QFont::DemiBold));
        // The pill is the text's advance plus 7 pixels on either side, placed 6 pixels in from the
        // box's right edge.
        const int width = QFontMetrics(painter.font()).horizontalAdvance(m_badge) + 14;
        const QRectF badge(box.right() - width - 6, 0, width, 20);
        QPainterPath pill;
        pill.addRoundedRect(badge, 10, 10);
        painter.fillPath(pill, m_badgeColor);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, m_badge);
    }
}

PeriodGrid::PeriodGrid(const Plan& plan, std::optional<SubscriptionPeriod> selected,
                       QWidget* parent)
    : QWidget(parent), m_selected(selected) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kPeriodGridGap);
    grid->setVerticalSpacing(kPeriodGridGap);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    const SavingBadges badges = savingBadges(plan);
    const QList<SubscriptionPeriod> periods = periodsOnOffer(plan);
    for (qsizetype i = 0; i < periods.size(); ++i) {
        const SubscriptionPeriod period = periods.at(i);
        auto* card = new PeriodCard(plan, period, this);
        // best is tested first, so a period that is both best and recommended shows only "最省".
        if (badges.best == period) {
            card->setBadge(QStringLiteral("最省"), kBestRed);
        } else if (badges.recommended == period) {
            card->setBadge(QStringLiteral("推荐"), kRecommendedGreen);
        }
        // Set before the toggled connection below, so the initial check neither calls select() nor
        // emits selectedChanged.
        card->setChecked(selected == period);
        // The checked state, not the click, chooses: a screen reader toggles the card.
        connect(card, &QAbstractButton::toggled, this, [this, period](bool checked) {
            if (checked) {
                select(period);
            }
        });
        // Index i fills row i/2, column i%2: the fifth period (i = 4) lands at row 2, column 0.
        grid->addWidget(card, static_cast<int>(i / 2), static_cast<int>(i % 2));
        m_cards.append(card);
    }
}

PeriodCard* PeriodGrid::card(SubscriptionPeriod period) const {
    for (PeriodCard* card : m_cards) {
        if (card->period() == period) {
            return card;
        }
    }
    return nullptr;
}

void PeriodGrid::select(SubscriptionPeriod period) {
    // Nothing happens when the period is already selected, so no duplicate selectedChanged is
    // emitted.
    if (m_selected == period) {
        return;
    }
    m_selected = period;
    // A period with no card still becomes the selection and is still emitted.
    if (PeriodCard* chosen = card(period)) {
        chosen->setChecked(true);
    }
    Q_EMIT selectedChanged(period);
}

}  // namespace veyra
