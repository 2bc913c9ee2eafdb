/*
 * Draws a round, draggable button over the shell that opens the customer service chat. Its place
 * comes from BubblePosition: placeIn stores it once the parent is visible, and vertical drags move
 * it within the last layout's range. A press inside the circle starts a possible tap. Moving past
 * the platform drag distance turns the press into a drag that fades the bubble and never clicks. A
 * release inside the circle clicks, which opens the chat with the account as it is at that moment.
 */
#include "pages/chat/crisp_bubble.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "components/icons.h"
#include "pages/chat/customer_service_page.h"
#include "pages/home/home_format.h"
#include "providers/app_container.h"
#include "providers/auth_notifier.h"

namespace veyra {

namespace {

using namespace Qt::StringLiterals;

// Room around the circle for its shadow.
constexpr int kShadowMargin = 8;
constexpr int kCrispBubbleIconSize = 24;
constexpr int kCrispBubbleFadeMs = 150;
// Opacity while dragging; setDragging fades between this value and 1.0 over kCrispBubbleFadeMs.
constexpr qreal kDraggingOpacity = 0.6;
const QColor kBlue(0x15, 0x65, 0xC0);

}  // namespace

CrispBubble::CrispBubble(AppContainer& container, QWidget* parent)
    : QAbstractButton(parent), m_container(container), m_fade(new QVariantAnimation(this)) {
    setObjectName(u"crispBubble"_s);
    setToolTip(u"在线客服"_s);
    setAccessibleName(u"在线客服"_s);
    setCursor(Qt::PointingHandCursor);
    // Focus by Tab only, so a mouse press does not take the focus.
    setFocusPolicy(Qt::TabFocus);
    // Fixed at sizeHint: the circle plus kShadowMargin on every side.
    setFixedSize(sizeHint());
    m_fade->setDuration(kCrispBubbleFadeMs);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_opacity = value.toReal();
        update();
    });
    // Keyboard and assistive presses; mouse taps arrive here too, drags never do.
    connect(this, &QAbstractButton::clicked, this, &CrispBubble::openChat);
}

QSize CrispBubble::sizeHint() const {
    const int side = kDiameter + 2 * kShadowMargin;
    return {side, side};
}

// The circle keeps kRightGap from the shell's right edge. The rectangle is offset by the shadow
// margin so that the circle itself starts at top. The inset is stored for showEvent.
QRect CrispBubble::placeIn(const QSize& shell, int bottomInset) {
    m_bottomInset = bottomInset;
    // The place is chosen on the first layout of the shown shell and kept from then on.
    const bool shown = parentWidget() != nullptr && parentWidget()->isVisible();
    const int top = shown ? m_position.layout(shell.height(), bottomInset)
                          : m_position.preview(shell.height(), bottomInset);
    const QSize size = sizeHint();
    return {shell.width() - kRightGap - kDiameter - kShadowMargin, top - kShadowMargin,
            size.width(), size.height()};
}

void CrispBubble::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    // If placeIn ran while the parent was hidden, it only previewed a place. On the first show the
    // place is chosen and stored now, using the inset from that last call.
    if (!m_position.top() && parentWidget() != nullptr && parentWidget()->isVisible()) {
        setGeometry(placeIn(parentWidget()->size(), m_bottomInset));
    }
}

QRectF CrispBubble::circleRect() const {
    return QRectF(kShadowMargin, kShadowMargin, kDiameter, kDiameter);
}

// Only points inside the circle count, so the shadow margin's corners neither press nor click.
// Squared distances are compared, so no square root is needed.
bool CrispBubble::hitButton(const QPoint& position) const {
    const QPointF offset = QPointF(position) - circleRect().center();
    return QPointF::dotProduct(offset, offset) <= (kDiameter / 2.0) * (kDiameter / 2.0);
}

void CrispBubble::mousePressEvent(QMouseEvent* event) {
    // An ignored press goes on to the widget beneath.
    if (event->button() != Qt::LeftButton || !hitButton(event->position().toPoint())) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_pressPoint = event->globalPosition().toPoint();
    m_lastY = m_pressPoint.y();
    setDown(true);
}

void CrispBubble::mouseMoveEvent(QMouseEvent* event) {
    if (!m_pressed) {
        return;
    }
    const QPoint point = event->globalPosition().toPoint();
    // Once the Manhattan distance passes the platform threshold, the press becomes a drag. The
    // button is released so that no click can follow.
    if (!m_dragging &&
        (point - m_pressPoint).manhattanLength() > QApplication::startDragDistance()) {
        setDown(false);
        setDragging(true);
    }
    if (m_dragging) {
        // Only the vertical part moves it.
        moveTo(m_position.dragBy(point.y() - m_lastY));
        // Tracks the last y, so each move applies only its own delta. dragBy clamps, so at the
        // edges the pointer and the bubble can part.
        m_lastY = point.y();
    }
}

void CrispBubble::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_pressed || event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = false;
    if (m_dragging) {
        setDragging(false);
        // A drag ends without a click.
        return;
    }
    setDown(false);
    // A release outside the circle cancels the tap.
    if (hitButton(event->position().toPoint())) {
        click();
    }
}

void CrispBubble::setDragging(bool dragging) {
    m_dragging = dragging;
    // Restarts from the current opacity, so reversing in the middle of a fade does not jump.
    m_fade->stop();
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(dragging ? kDraggingOpacity : 1.0);
    m_fade->start();
}

void CrispBubble::moveTo(int top) {
    // Moves only vertically, with the same shadow margin offset as placeIn.
    move(x(), top - kShadowMargin);
}

void CrispBubble::openChat() {
    // The account and the shop as they are now, not as they were when the shell was built.
    const std::optional<AuthState>& state = m_container.authNotifierProvider().value();
    std::optional<UserInfo> user;
    std::optional<SubscribeInfo> subscribe;
    // When not logged in, the chat gets no user and no subscription.
    if (state && state->isLoggedIn) {
        user = state->user;
        subscribe = state->subscribe;
    }
    const std::optional<QList<Plan>>& plans = m_container.plansProvider().value();
    // A plan list that is not loaded counts as empty.
    const std::optional<QString> planName = planNameFor(user, plans.value_or(QList<Plan>{}));
    CustomerServicePage::open(this, m_container, user, subscribe, planName);
}

void CrispBubble::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(m_opacity);
    const QRectF circle = circleRect();
    // A soft blue shadow: a few widening rings of faint blue under the circle.
    painter.setPen(Qt::NoPen);
    QColor shadow = kBlue;
    shadow.setAlphaF(0.10f);
    // Four rings, each 1.5 px larger on every side than the last and 2.5 px below the circle.
    // Their overlapping 10% alpha fills are densest near the circle.
    for (int ring = 0; ring < 4; ++ring) {
        const qreal grow = 1.0 + ring * 1.5;
        painter.setBrush(shadow);
        painter.drawEllipse(circle.translated(0, 2.5).adjusted(-grow, -grow, grow, grow));
    }
    QPainterPath shape;
    shape.addEllipse(circle);
    painter.fillPath(shape, kBlue);
    // A white veil lightens the circle: 18% while pressed, 10% on hover, none otherwise.
    const qreal veil = isDown() ? 0.18 : (underMouse() ? 0.10 : 0.0);
    if (veil > 0) {
        QColor white(Qt::white);
        white.setAlphaF(float(veil));
        painter.fillPath(shape, white);
    }
    // The focus ring is a translucent white outline of the same circle.
    if (hasFocus()) {
        painter.setPen(QPen(QColor(255, 255, 255, 160), 1.5));
        painter.drawPath(shape.translated(0, 0));
    }
    const QPixmap icon =
        Icons::pixmap(u"headset"_s, Qt::white, kCrispBubbleIconSize, devicePixelRatioF());
    painter.drawPixmap(
        circle.center() - QPointF(kCrispBubbleIconSize / 2.0, kCrispBubbleIconSize / 2.0), icon);
}

}  // namespace veyra
