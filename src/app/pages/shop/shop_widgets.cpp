/*
 * Supplies the shop's small painted widgets and the colour each ShopHue resolves to. Every colour
 * is read from the theme when it is used, so it follows the light and dark looks. ShopTag paints a
 * tinted pill from the hue. PlanIcon shows a plan's emoji, or the premium pixmap when the plan has
 * none. SectionCard stacks an optional heading over one child on a rounded, outlined surface.
 */
#include "pages/shop/shop_widgets.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "components/icons.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "pages/shop/plan_features.h"

namespace veyra {

QColor shopColor(ShopHue hue) {
    // The theme is read on every call, so a tag repainted after a look change gets the matching
    // variant.
    const bool dark = Theme::colors().dark;
    switch (hue) {
        case ShopHue::blue:
            return dark ? QColor(0x64B5F6) : QColor(0x1E6FD9);
        case ShopHue::green:
            return dark ? QColor(0x81C784) : QColor(0x2E7D32);
        case ShopHue::purple:
            return dark ? QColor(0xCE93D8) : QColor(0x8E24AA);
        case ShopHue::red:
            return dark ? QColor(0xEF9A9A) : QColor(0xD32F2F);
    }
    // Only reached for a value outside the four listed hues, which then falls back to the theme's
    // primary colour.
    return Theme::colors().primary;
}

ShopTag::ShopTag(const QString& text, ShopHue hue, QWidget* parent)
    : QWidget(parent), m_text(text), m_hue(hue) {
    setFont(Theme::font(12, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QSize ShopTag::sizeHint() const {
    // Width is the text's advance plus 8 px on each side, and height is a fixed 22 px. A 40 px
    // wide text asks for 56 × 22.
    return {QFontMetrics(font()).horizontalAdvance(m_text) + 16, 22};
}

void ShopTag::paintEvent(QPaintEvent*) {
    const QColor color = shopColor(m_hue);
    QColor tint = color;
    // The fill is the same hue at 15 % opacity, while the text uses it fully opaque, so both stay
    // in the same family.
    tint.setAlphaF(0.15F);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 6, 6);
    painter.fillPath(shape, tint);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

PlanIcon::PlanIcon(const QString& planName, int size, QWidget* parent)
    : QLabel(parent), m_emoji(planEmoji(planName)), m_size(size) {
    setTextFormat(Qt::PlainText);
    setFixedSize(size, size);
    setAlignment(Qt::AlignCenter);
    refresh();
}

void PlanIcon::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    // The premium pixmap is tinted with the primary colour at render time, so it has to be rebuilt
    // when the palette changes.
    if (event->type() == QEvent::PaletteChange) {
        refresh();
    }
}

void PlanIcon::refresh() {
    // The content takes three quarters of the square. A size of 40 gives 30.
    const int inner = m_size * 3 / 4;
    if (!m_emoji.isEmpty()) {
        setFont(Theme::font(inner));
        setText(m_emoji);
        return;
    }
    setPixmap(Icons::pixmap(QStringLiteral("premium"), Theme::colors().primary, inner,
                            devicePixelRatioF()));
}

SectionCard::SectionCard(const QString& title, QWidget* child, bool flush, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    const int margin = flush ? 4 : 16;
    // Flush gives 4 px on every side; otherwise the margins are 16 px left and right and 14 px top
    // and bottom.
    column->setContentsMargins(margin, flush ? 4 : 14, margin, flush ? 4 : 14);
    column->setSpacing(10);
    if (!title.isEmpty()) {
        auto* heading = new TextLabel(title, this);
        heading->setFont(Theme::font(15, QFont::DemiBold));
        column->addWidget(heading);
    }
    column->addWidget(child);
}

void SectionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by half a pixel so the 1 px outline falls on pixel centres inside the widget and is
    // not clipped at the edges.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    painter.fillPath(shape, Theme::colors().surfaceContainerLow);
    painter.setPen(QPen(Theme::colors().outlineVariant, 1));
    painter.drawPath(shape);
}

}  // namespace veyra
