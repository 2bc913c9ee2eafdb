/*
 * Paints each node card from the NodeCardData the list model builds for its row, in layers. The
 * card surface goes down first, then the flag badge, then the trailing marks from the right edge
 * inwards. Last come the name, protocol tag and rate, in whatever width the marks leave. paint
 * saves the painter state before the card and restores it afterwards.
 */
#include "pages/nodes/node_card_delegate.h"

#include "components/icons.h"
#include "components/paint_helpers.h"
#include "components/theme.h"
#include "pages/nodes/node_list_model.h"
#include "pages/nodes/protocol_tag.h"
#include "providers/node_display.h"

#include <QPainter>
#include <QPainterPath>

namespace veyra {

namespace {

constexpr int kNodeCardDelegatePadding = 12;
constexpr int kFlagSize = 48;

void paintCardSurface(QPainter& painter, const QRectF& card, bool selected, const ColorScheme& s) {
    if (selected) {
        // The slight elevation: a soft shadow under the tinted card.
        fillRounded(painter, card.translated(0, 2), 16, withAlpha(s.scrim, 0.08));
        // An opaque base goes under the 25% primary-container tint, so the tint looks the same
        // whatever lies beneath the card.
        fillRounded(painter, card, 16, s.surfaceContainerLowest);
        fillRounded(painter, card, 16, withAlpha(s.primaryContainer, 0.25));
        QPainterPath border;
        // Inset by half the 1.5-pixel pen, with the radius reduced by the same 0.75, so the stroke
        // lies just inside the card's 16-radius edge.
        border.addRoundedRect(card.adjusted(0.75, 0.75, -0.75, -0.75), 15.25, 15.25);
        painter.setPen(QPen(s.primary, 1.5));
        painter.drawPath(border);
        painter.setPen(Qt::NoPen);
    } else {
        // In dark schemes, unselected cards use a higher container surface than in light ones.
        fillRounded(painter, card, 16, s.dark ? s.surfaceContainerHigh : s.surfaceContainerLowest);
    }
}

void paintFlagBadge(QPainter& painter, const QRectF& badge, const NodeCardData& data,
                    const ColorScheme& s) {
    fillRounded(painter, badge, 12,
                data.selected ? withAlpha(s.primary, 0.16) : s.surfaceContainerHighest);
    painter.setFont(Theme::font(20));
    painter.setPen(s.onSurface);
    // The 48-pixel badge is split in two: the flag fills y+2 to y+32 and the region code fills
    // y+30 to y+46.
    painter.drawText(badge.adjusted(0, 2, 0, -16), Qt::AlignCenter, data.flag);
    painter.setFont(Theme::font(10, QFont::Bold));
    painter.setPen(data.selected ? s.primary : s.onSurfaceVariant);
    painter.drawText(badge.adjusted(0, 30, 0, -2), Qt::AlignCenter, data.regionCode);
}

// Draws a pill with text from the right edge leftwards; returns its left edge.
qreal paintPill(QPainter& painter, qreal right, qreal centreY, const QString& text,
                const QColor& foreground, const QColor& background, const QFont& font) {
    painter.setFont(font);
    // Eight pixels of padding on each side; a height of 24 with radius 12 gives fully round ends.
    const qreal width = QFontMetricsF(font).horizontalAdvance(text) + 16;
    const QRectF pill(right - width, centreY - 12, width, 24);
    fillRounded(painter, pill, 12, background);
    painter.setPen(foreground);
    painter.drawText(pill, Qt::AlignCenter, text);
    return pill.left();
}

// The right-hand marks; returns where they begin.
qreal paintTrailing(QPainter& painter, const QRectF& card, const NodeCardData& data,
                    const ColorScheme& s) {
    qreal right = card.right() - kNodeCardDelegatePadding;
    const qreal centreY = card.center().y();
    // A latency pill comes first. The check appears only on a selected card that has neither a
    // latency nor a connectivity result.
    if (data.latencyKnown) {
        const QColor colour = QColor::fromRgba(latencyColor(data.latencyMs));
        right = paintPill(painter, right, centreY, latencyText(data.latencyMs), colour,
                          withAlpha(colour, 0.14), Theme::font(12, QFont::DemiBold)) -
                8;
    } else if (data.selected && !data.reachable) {
        const QRectF check(right - 22, centreY - 11, 22, 22);
        painter.drawPixmap(check.toRect(), Icons::pixmap(QStringLiteral("check"), s.primary, 22,
                                                         painter.device()->devicePixelRatioF()));
        right = check.left() - 8;
    }
    // Connectivity, when known, is drawn to the left of the pill or check, so one card can show
    // both a ✓/✗ circle and a latency.
    if (data.reachable) {
        const QColor colour = QColor::fromRgba(*data.reachable ? kLatencyGood : kLatencyBad);
        const QRectF circle(right - 26, centreY - 13, 26, 26);
        painter.setBrush(withAlpha(colour, 0.14));
        painter.drawEllipse(circle);
        painter.setBrush(Qt::NoBrush);
        painter.setFont(Theme::font(13, QFont::Bold));
        painter.setPen(colour);
        painter.drawText(circle, Qt::AlignCenter,
                         *data.reachable ? QStringLiteral("✓") : QStringLiteral("✗"));
        painter.setPen(Qt::NoPen);
        right = circle.left() - 8;
    }
    return right;
}

void paintMiddle(QPainter& painter, const QRectF& area, const NodeCardData& data,
                 const ColorScheme& s) {
    const QFont nameFont = Theme::font(15, data.selected ? QFont::DemiBold : QFont::Normal);
    painter.setFont(nameFont);
    painter.setPen(s.onSurface);
    const QRectF nameRect(area.left(), area.top(), area.width(), 22);
    // Elided to the area's width, so a name never runs under the trailing marks.
    painter.drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(nameFont).elidedText(data.name, Qt::ElideRight, area.width()));

    const QRectF tag =
        paintProtocolTag(painter, QPointF(area.left(), nameRect.bottom() + 6), data.protocol);

    const QFont rateFont = Theme::font(12);
    painter.setFont(rateFont);
    painter.setPen(s.onSurfaceVariant);
    // The rate fills the rest of the row to the right of the tag and is elided there.
    const QRectF rate(tag.right() + 8, tag.top(), area.right() - tag.right() - 8, tag.height());
    painter.drawText(rate, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(rateFont).elidedText(
                         QStringLiteral("倍率 ") + data.rate + QStringLiteral("x"), Qt::ElideRight,
                         rate.width()));
}

}  // namespace

void NodeCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // Only a NodeListModel can supply card data; for any other model the delegate paints nothing.
    const auto* model = qobject_cast<const NodeListModel*>(index.model());
    if (!model) {
        return;
    }
    const NodeCardData data = model->card(index.row());
    const ColorScheme& s = Theme::colors();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // Taking 4 pixels off the top and bottom turns the 80-pixel row into the 72-pixel card,
    // leaving an 8-pixel gap between cards.
    const QRectF card = QRectF(option.rect).adjusted(1, 4, -1, -4);
    paintCardSurface(*painter, card, data.selected, s);
    const QRectF badge(card.left() + kNodeCardDelegatePadding, card.center().y() - kFlagSize / 2.0,
                       kFlagSize, kFlagSize);
    paintFlagBadge(*painter, badge, data, s);
    const qreal trailing = paintTrailing(*painter, card, data, s);
    // For example, in a 400-wide row with no marks the card spans x 1 to 399, the badge 13 to 61
    // and trailing is 387. The middle then starts at 73 and is 306 wide, ending 8 pixels short of
    // trailing.
    const QRectF middle(badge.right() + 12, card.center().y() - 23, trailing - badge.right() - 20,
                        46);
    paintMiddle(*painter, middle, data, s);
    painter->restore();
}

QSize NodeCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The width follows the view and the height is fixed, so every row is kRowHeight tall.
    return {option.rect.width(), kRowHeight};
}

}  // namespace veyra
