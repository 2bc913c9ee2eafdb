/*
 * Draws and wires a round help button. The widget is a fixed square big enough for the circle plus
 * a shadow margin, and a press only counts inside the circle. Each click is passed on as the
 * requested signal, so the owning screen decides what happens. Painting stacks a ringed shadow,
 * the filled circle, a hover or press veil, a focus outline and a centred icon.
 */
#include "pages/chat/crisp_fab.h"

#include <QPainter>
#include <QPainterPath>

#include "components/icons.h"
#include "components/paint_helpers.h"
#include "components/theme.h"

namespace veyra {

namespace {
// Room around the circle for its shadow.
constexpr int kCrispFabShadowMargin = 8;
constexpr int kCrispFabIconSize = 24;

}  // namespace

CrispFab::CrispFab(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("crispFab"));
    setToolTip(QStringLiteral("在线客服"));
    setAccessibleName(QStringLiteral("在线客服"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    // Fixed at sizeHint, 56 + 2 × 8 = 72 pixels a side, so a layout never stretches the square the
    // circle is drawn into.
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, &CrispFab::requested);
}

QSize CrispFab::sizeHint() const {
    const int side = kDiameter + 2 * kCrispFabShadowMargin;
    return {side, side};
}

QRectF CrispFab::circleRect() const {
    // The shadow falls downwards, so the circle sits a little above the middle.
    return QRectF(kCrispFabShadowMargin, kCrispFabShadowMargin - 2, kDiameter, kDiameter);
}

bool CrispFab::hitButton(const QPoint& position) const {
    const QPointF offset = QPointF(position) - circleRect().center();
    // Squared distances are compared, so no square root is needed. With radius 28, a press at
    // offset (20, 20) gives 800 > 784 and misses, even though it lies inside the widget's square.
    return QPointF::dotProduct(offset, offset) <= (kDiameter / 2.0) * (kDiameter / 2.0);
}

void CrispFab::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = circleRect();
    // A soft shadow: a few widening rings of a faint scrim under the circle.
    painter.setPen(Qt::NoPen);
    for (int ring = 0; ring < 4; ++ring) {
        // The rings reach 1, 2.5, 4 and 5.5 px beyond the circle. Because the same faint colour is
        // laid four times, the shadow is darkest close to the edge and fades outwards.
        const qreal grow = 1.0 + ring * 1.5;
        painter.setBrush(withAlpha(s.scrim, s.dark ? 0.14 : 0.06));
        painter.drawEllipse(circle.translated(0, 2.5).adjusted(-grow, -grow, grow, grow));
    }
    QPainterPath shape;
    shape.addEllipse(circle);
    painter.fillPath(shape, s.primaryContainer);
    // Pressed is checked before hover, so a held press shows the stronger 0.14 veil rather than
    // the hover one.
    const qreal veil = isDown() ? 0.14 : (underMouse() ? 0.08 : 0.0);
    if (veil > 0) {
        painter.fillPath(shape, withAlpha(s.onPrimaryContainer, veil));
    }
    if (hasFocus()) {
        painter.setPen(QPen(withAlpha(s.onPrimaryContainer, 0.5), 1.5));
        painter.drawPath(shape);
    }
    const QPixmap icon = Icons::pixmap(QStringLiteral("headset"), s.onPrimaryContainer,
                                       kCrispFabIconSize, devicePixelRatioF());
    painter.drawPixmap(circle.center() - QPointF(kCrispFabIconSize / 2.0, kCrispFabIconSize / 2.0),
                       icon);
}

}  // namespace veyra
