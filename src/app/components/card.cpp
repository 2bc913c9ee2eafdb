/*
 * Paints Card as a translucent QFrame with a rounded body in the style's surface colour or an
 * override colour. Outlined cards get a stroke, and elevated cards get a stacked soft shadow whose
 * room is kept by side and bottom contents margins. SectionFrame stacks a title over a filled
 * Card, and addRow fills the card's layout with rows separated by one-pixel lines. The title and
 * lines are recoloured from the theme on construction, on each new line and on each palette
 * change.
 */
#include "components/card.h"

#include <QEvent>

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"

namespace veyra {

Card::Card(CardStyle style, QWidget* parent) : QFrame(parent), m_style(style) {
    // A translucent background lets the parent show outside the rounded corners and around the
    // shadow.
    setAttribute(Qt::WA_TranslucentBackground);
    // Elevated cards keep 4 px free at left, right and bottom for the shadow and none at the top.
    setContentsMargins(m_style == CardStyle::elevated ? 4 : 0, 0,
                       m_style == CardStyle::elevated ? 4 : 0,
                       m_style == CardStyle::elevated ? 4 : 0);
}

void Card::setCornerRadius(int radius) {
    m_radius = radius;
    update();
}

void Card::setBackgroundColor(const QColor& color) {
    m_background = color;
    update();
}

void Card::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_style == CardStyle::elevated) {
        // The elevated body is inset 4 at the sides, 1 at the top and 5 at the bottom, leaving the
        // halos more room below.
        body = QRectF(rect()).adjusted(4, 1, -4, -5);
        // Four halos go from widest to narrowest, each shifted 2 px down. Their faint fills
        // overlap, so the shadow darkens toward the body; dark schemes use twice the alpha.
        for (int i = 4; i > 0; --i) {
            QPainterPath halo;
            halo.addRoundedRect(body.adjusted(-i, -i + 2, i, i + 2), m_radius + i, m_radius + i);
            painter.fillPath(halo, QColor(0, 0, 0, s.dark ? 14 : 7));
        }
    }
    QPainterPath shape;
    shape.addRoundedRect(body, m_radius, m_radius);
    QColor fill = m_background;
    // A default-constructed, invalid colour means no override, so the style picks the fill.
    if (!fill.isValid()) {
        fill = m_style == CardStyle::outlined
                   ? s.surface
                   : (m_style == CardStyle::elevated ? s.surfaceContainerLow : s.surfaceContainer);
    }
    painter.fillPath(shape, fill);
    if (m_style == CardStyle::outlined) {
        painter.setPen(QPen(s.outlineVariant, 1));
        painter.drawPath(shape);
    }
}

SectionFrame::SectionFrame(const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_title(new TextLabel(title, this))
    , m_card(new Card(CardStyle::filled, this)) {
    m_title->setFont(Theme::font(13, QFont::DemiBold));
    m_title->setContentsMargins(8, 0, 0, 0);
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(4, 4, 4, 4);
    m_rows->setSpacing(0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_title);
    column->addWidget(m_card);
    refreshColors();
}

void SectionFrame::addRow(QWidget* row) {
    // Post-increment means the first row gets no line, and each later row gets a line before it:
    // three rows give two lines.
    if (m_rowCount++ > 0) {
        auto* line = new QFrame(m_card);
        line->setFixedHeight(1);
        m_lines.append(line);
        m_rows->addWidget(line);
        // Recolouring now gives the new line its colour at once instead of waiting for a palette
        // change.
        refreshColors();
    }
    m_rows->addWidget(row);
}

QString SectionFrame::title() const {
    return m_title->text();
}

void SectionFrame::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The colours are baked into style sheet strings, so a palette change must rebuild them.
    if (event->type() == QEvent::PaletteChange) {
        refreshColors();
    }
}

void SectionFrame::refreshColors() {
    const ColorScheme& s = Theme::colors();
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(s.primary)));
    for (QFrame* line : m_lines) {
        line->setStyleSheet(
            QStringLiteral("background: %1; margin: 0 16px;").arg(cssColor(s.outlineVariant)));
    }
}

}  // namespace veyra
