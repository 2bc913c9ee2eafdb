/*
 * Paints a payment-method button by hand: a rounded surface, a focus ring when focused, a fixed
 * icon, the method name and a chevron.
 */
#include "pages/checkout/method_row.h"

#include <QPainter>
#include <QPainterPath>

#include "components/icons.h"
#include "components/theme.h"

namespace veyra {

MethodRow::MethodRow(const QString& name, QWidget* parent) : QAbstractButton(parent) {
    setText(name);
    setAccessibleName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MethodRow::sizeHint() const {
    return {280, 56};
}

void MethodRow::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset by half a pixel so the antialiased outline lands on pixel centres instead of being cut
    // at the widget's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    // A pressed row takes the highest container colour, a resting one the next lower.
    painter.fillPath(shape, isDown() ? s.surfaceContainerHighest : s.surfaceContainerHigh);
    if (hasFocus()) {
        painter.setPen(QPen(s.primary, 2));
        painter.drawPath(shape);
    }
    const qreal ratio = devicePixelRatioF();
    // With the 56 height of sizeHint, mid is 28, so the 24-unit icon is drawn from y 16 and the
    // 20-unit chevron from y 18.
    const int mid = height() / 2;
    painter.drawPixmap(16, mid - 12,
                       Icons::pixmap(QStringLiteral("shopping_bag"), s.primary, 24, ratio));
    painter.setPen(isEnabled() ? s.onSurface : s.onSurfaceVariant);
    painter.setFont(Theme::font(15, QFont::Medium));
    // The text box leaves 52 units on the left for the icon and 48 on the right for the chevron; a
    // disabled row uses the variant colour.
    painter.drawText(rect().adjusted(52, 0, -48, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    painter.drawPixmap(
        width() - 36, mid - 10,
        Icons::pixmap(QStringLiteral("chevron_right"), s.onSurfaceVariant, 20, ratio));
}

}  // namespace veyra
