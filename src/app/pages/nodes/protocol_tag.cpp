/*
 * Paints a node's protocol name in small semibold blue on a rounded tint of the same blue, 18 px
 * high and 10 px wider than the text, and returns that rect so following content can start after
 * it.
 */
#include "pages/nodes/protocol_tag.h"

#include <QFontMetricsF>
#include <QPainter>

#include "components/paint_helpers.h"
#include "components/theme.h"

namespace veyra {

QRectF paintProtocolTag(QPainter& painter, QPointF topLeft, const QString& protocol) {
    const QColor blue = QColor::fromRgba(0xFF3B82F6);
    const QFont font = Theme::font(10, QFont::DemiBold);
    const QRectF tag(topLeft, QSizeF(QFontMetricsF(font).horizontalAdvance(protocol) + 10, 18));
    fillRounded(painter, tag, 5, withAlpha(blue, 0.12));
    painter.setFont(font);
    painter.setPen(blue);
    painter.drawText(tag, Qt::AlignCenter, protocol);
    return tag;
}

}  // namespace veyra
