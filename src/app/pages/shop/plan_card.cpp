/*
 * Builds the shop list's clickable plan card: a header row of icon, cleaned name and starting
 * price, a row of coloured tags from planCardFacts, and an optional subtitle. The card paints its
 * own rounded background and border, the accessors read back what the labels show, resizing
 * re-elides the subtitle to one line, and a palette change reapplies the label colours.
 */
#include "pages/shop/plan_card.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "pages/shop/commerce_format.h"
#include "pages/shop/plan_features.h"
#include "pages/shop/shop_widgets.h"

namespace veyra {

PlanCard::PlanCard(Plan plan, QWidget* parent)
    : QAbstractButton(parent)
    , m_plan(std::move(plan))
    , m_icon(new PlanIcon(m_plan.name(), 36, this))
    , m_title(new TextLabel(cleanPlanName(m_plan.name()), this))
    , m_price(new TextLabel(QString(), this))
    , m_per(new TextLabel(QString(), this))
    , m_tags(new QWidget(this)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_title->setFont(Theme::font(16, QFont::DemiBold));
    m_price->setFont(Theme::font(18, QFont::Bold));
    m_per->setFont(Theme::font(12));
    // With no starting price the card shows "面议" and hides the per-unit label, which priceText()
    // then leaves out.
    if (const std::optional<StartingPrice> start = startingPrice(m_plan)) {
        m_price->setText(start->amount);
        m_per->setText(start->per);
    } else {
        m_price->setText(QStringLiteral("面议"));
        m_per->hide();
    }

    auto* priceColumn = new QVBoxLayout;
    priceColumn->setSpacing(0);
    priceColumn->addWidget(m_price, 0, Qt::AlignRight);
    priceColumn->addWidget(m_per, 0, Qt::AlignRight);
    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(m_icon);
    header->addWidget(m_title, 1);
    header->addLayout(priceColumn);

    const PlanCardFacts facts = planCardFacts(m_plan);
    auto* tagRow = new QHBoxLayout(m_tags);
    tagRow->setContentsMargins(0, 0, 0, 0);
    tagRow->setSpacing(6);
    // Traffic and devices tags are always added; nodes and level only when the plan's facts supply
    // them.
    tagRow->addWidget(new ShopTag(facts.traffic, ShopHue::blue, m_tags));
    tagRow->addWidget(new ShopTag(facts.devices, ShopHue::blue, m_tags));
    if (facts.nodes) {
        tagRow->addWidget(new ShopTag(*facts.nodes, ShopHue::green, m_tags));
    }
    if (facts.level) {
        tagRow->addWidget(new ShopTag(*facts.level, ShopHue::purple, m_tags));
    }
    tagRow->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 16, 18, 16);
    column->setSpacing(10);
    column->addLayout(header);
    column->addWidget(m_tags);
    if (facts.subtitle) {
        m_subtitleText = *facts.subtitle;
        m_subtitle = new TextLabel(m_subtitleText, this);
        m_subtitle->setAccessibleName(m_subtitleText);
        m_subtitle->setFont(Theme::font(13));
        // The ignored horizontal policy and zero minimum width stop the subtitle's full text from
        // widening the card; resizeEvent elides it to fit instead.
        m_subtitle->setMinimumWidth(0);
        m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        column->addWidget(m_subtitle);
    }
    // Set after the labels have their text, so it uses the price or "面议" chosen above.
    setAccessibleName(title() + u' ' + priceText());
    refreshColors();
}

QString PlanCard::title() const {
    return m_title->text();
}

QString PlanCard::priceText() const {
    // Amount and per-unit text are joined with no space between them.
    return m_per->isHidden() ? m_price->text() : m_price->text() + m_per->text();
}

QStringList PlanCard::tagTexts() const {
    QStringList texts;
    // Only ShopTag children of m_tags are collected, so the stretch at the row's end adds nothing.
    for (const ShopTag* tag : m_tags->findChildren<ShopTag*>()) {
        texts.append(tag->text());
    }
    return texts;
}

QString PlanCard::subtitle() const {
    return m_subtitleText;
}

void PlanCard::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The half-pixel inset keeps the 1-pixel outline inside the widget's rect instead of clipped
    // at its edges.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
    // Pressing darkens the fill; keyboard focus gives a 2-pixel primary outline.
    painter.fillPath(shape, isDown() ? s.surfaceContainerHigh : s.surfaceContainerLow);
    painter.setPen(QPen(hasFocus() ? s.primary : s.outlineVariant, hasFocus() ? 2 : 1));
    painter.drawPath(shape);
}

void PlanCard::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    if (m_subtitle) {
        // One line whatever the width.
        const int width = event->size().width() - 36;
        // Eliding always starts from m_subtitleText, the stored full text, so widening the card
        // again brings the rest back.
        m_subtitle->setText(
            QFontMetrics(m_subtitle->font()).elidedText(m_subtitleText, Qt::ElideRight, width));
    }
}

void PlanCard::changeEvent(QEvent* event) {
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void PlanCard::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurface)));
    m_price->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(shopColor(ShopHue::green))));
    m_per->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    if (m_subtitle) {
        m_subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.onSurfaceVariant)));
    }
}

}  // namespace veyra
