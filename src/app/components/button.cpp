/*
 * Draws pill buttons by hand. buttonColors maps variant, scheme, enabled state and the destructive
 * flag to fill, text and border colours. paintEvent layers the fill, a hover or press veil, the
 * border and a focus ring, then either a spinner or the icon and text. setBusy disables the button
 * and remembers its earlier enabled state while driving the spinner. sizeHint measures text,
 * padding and icon, so the busy and idle widths match.
 */
#include "components/button.h"

#include <QPainter>
#include <QPainterPath>

#include "components/icons.h"
#include "components/paint_helpers.h"
#include "components/spinner.h"
#include "components/theme.h"

namespace veyra {

namespace {

constexpr int kHeight = 40;
constexpr int kHorizontalPadding = 24;
constexpr int kIconSize = 18;
constexpr int kIconGap = 8;

}  // namespace

ButtonColors buttonColors(ButtonVariant variant, const ColorScheme& s, bool enabled,
                          bool destructive) {
    const QColor accent = destructive ? s.error : s.primary;
    const QColor onAccent = destructive ? s.onError : s.onPrimary;
    // This default serves the text variant: no fill or border, text in the accent.
    ButtonColors colors{Qt::transparent, accent, Qt::transparent};
    switch (variant) {
        case ButtonVariant::filled:
            colors = {accent, onAccent, Qt::transparent};
            break;
        case ButtonVariant::tonal:
            // Tonal buttons use the container pair, the error container pair when destructive.
            colors = {destructive ? s.errorContainer : s.secondaryContainer,
                      destructive ? s.onErrorContainer : s.onSecondaryContainer, Qt::transparent};
            break;
        case ButtonVariant::outlined:
            colors = {Qt::transparent, accent, s.outline};
            break;
        case ButtonVariant::text:
            break;
    }
    if (!enabled) {
        // Disabled buttons keep their shape. A variant with a fill gets a faint onSurface fill,
        // one without stays transparent, and only a variant that has a border keeps a faint
        // border.
        const bool hasFill = colors.background.alpha() != 0;
        colors.background = hasFill ? withAlpha(s.onSurface, 0.12) : QColor(Qt::transparent);
        colors.foreground = withAlpha(s.onSurface, 0.38);
        if (colors.border.alpha() != 0) {
            colors.border = withAlpha(s.onSurface, 0.12);
        }
    }
    return colors;
}

Button::Button(const QString& text, ButtonVariant variant, QWidget* parent)
    : QPushButton(text, parent), m_variant(variant), m_spinner(new SpinnerAnimation(this)) {
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::font(14, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
}

void Button::setVariant(ButtonVariant variant) {
    m_variant = variant;
    update();
}

void Button::setIconName(const QString& name) {
    m_iconName = name;
    updateGeometry();
    update();
}

void Button::setDestructive(bool destructive) {
    m_destructive = destructive;
    update();
}

void Button::setBusy(bool busy) {
    // Repeated calls with the same value return here, so a second setBusy(true) cannot overwrite
    // the saved state with the forced false.
    if (busy == m_busy) {
        return;
    }
    m_busy = busy;
    if (busy) {
        m_enabledBeforeBusy = isEnabled();
        setEnabled(false);
    } else {
        // This restores the state from before busy, so a button that was already disabled stays
        // disabled.
        setEnabled(m_enabledBeforeBusy);
    }
    m_spinner->setRunning(busy);
    update();
}

bool Button::isSpinnerRunning() const {
    return m_spinner->isRunning();
}

QSize Button::sizeHint() const {
    const QFontMetrics metrics(font());
    // Example: text 60 px plus 2 × 24 padding gives 108; with an icon add 18 + 8 for 134. An icon
    // with no text gives 48 + 18 = 66.
    int width = metrics.horizontalAdvance(text()) + 2 * kHorizontalPadding;
    if (!m_iconName.isEmpty()) {
        width += kIconSize + (text().isEmpty() ? 0 : kIconGap);
    }
    // The button is never narrower than it is tall, and its height is 40 or its minimum height,
    // whichever is greater.
    return {qMax(width, kHeight), qMax(kHeight, minimumHeight())};
}

QSize Button::minimumSizeHint() const {
    // The minimum equals the hint, so layouts never squeeze the button below its text width.
    return sizeHint();
}

void Button::paintEvent(QPaintEvent*) {
    const ColorScheme& scheme = Theme::colors();
    // A busy button keeps its normal colours: it is disabled, but not unavailable.
    const ButtonColors colors =
        buttonColors(m_variant, scheme, isEnabled() || m_busy, m_destructive);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset puts the 1 px strokes on pixel centres, so border and focus ring draw
    // crisp.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The radius is half the height, at most 20, so the standard 40 px button is a full pill.
    const qreal radius = qMin(frame.height() / 2.0, 20.0);
    QPainterPath shape;
    shape.addRoundedRect(frame, radius, radius);
    painter.fillPath(shape, colors.background);
    // Only an enabled button gets the veil; a busy one is disabled, so it shows no hover or press
    // feedback.
    if (isEnabled()) {
        // The state layer: a veil of the text colour on hover and press.
        const qreal veil = isDown() ? 0.14 : (underMouse() ? 0.08 : 0.0);
        if (veil > 0) {
            painter.fillPath(shape, withAlpha(colors.foreground, veil));
        }
    }
    if (colors.border.alpha() != 0) {
        painter.setPen(QPen(colors.border, 1));
        painter.drawPath(shape);
    }
    if (hasFocus() && focusPolicy() != Qt::NoFocus && isEnabled()) {
        painter.setPen(QPen(withAlpha(colors.foreground, 0.5), 1.5));
        painter.drawPath(shape);
    }
    if (m_busy) {
        const qreal side = 18;
        const QRectF spinnerRect(frame.center().x() - side / 2, frame.center().y() - side / 2, side,
                                 side);
        paintSpinner(painter, spinnerRect, colors.foreground, m_spinner->angle(), 2.2);
        // Returning here keeps the icon and text from being drawn under the spinner.
        return;
    }
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    const bool hasIcon = !m_iconName.isEmpty();
    const int contentWidth =
        textWidth + (hasIcon ? kIconSize + (text().isEmpty() ? 0 : kIconGap) : 0);
    // The icon and text block is centred as one: with a frame centre of 67 and content 86 wide,
    // drawing starts at x = 24.
    qreal x = frame.center().x() - contentWidth / 2.0;
    if (hasIcon) {
        const QPixmap icon =
            Icons::pixmap(m_iconName, colors.foreground, kIconSize, devicePixelRatioF());
        painter.drawPixmap(QPointF(x, frame.center().y() - kIconSize / 2.0), icon);
        x += kIconSize + kIconGap;
    }
    painter.setPen(colors.foreground);
    painter.setFont(font());
    painter.drawText(QRectF(x, frame.top(), textWidth + 1, frame.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
}

}  // namespace veyra
