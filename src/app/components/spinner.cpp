/*
 * Draws an indeterminate progress circle as a 270-degree arc turned by an angle, and drives that
 * angle with an endless animation. SpinnerAnimation owns a QVariantAnimation that counts 0 to 360
 * every 900 ms and repaints its target widget at each step. paintSpinner is the shared drawing
 * routine that the Spinner widget and other owners call with the current angle. Spinner runs its
 * animation only while it is shown.
 */
#include "components/spinner.h"

#include <QPainter>
#include <QVariantAnimation>

#include "components/theme.h"

namespace veyra {

void paintSpinner(QPainter& painter, const QRectF& rect, const QColor& color, qreal angle,
                  qreal strokeWidth) {
    // Saving and restoring leaves the caller's pen, brush and hints unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, strokeWidth, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Half the stroke is inset so the pen stays inside rect; a 2.5 stroke shrinks each side by
    // 1.25.
    const qreal inset = strokeWidth / 2.0;
    const QRectF arcRect = rect.adjusted(inset, inset, -inset, -inset);
    // Qt angles are counter-clockwise in 1/16 degree; the arc turns clockwise.
    painter.drawArc(arcRect, int(-angle * 16), int(270 * 16));
    painter.restore();
}

SpinnerAnimation::SpinnerAnimation(QWidget* target)
    : QObject(target), m_target(target), m_animation(new QVariantAnimation(this)) {
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(360.0);
    m_animation->setDuration(900);
    // A loop count of -1 repeats until stop() is called.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_angle = value.toReal();
        m_target->update();
    });
}

void SpinnerAnimation::setRunning(bool running) {
    // Returning early avoids restarting a running animation from angle 0.
    if (running == isRunning()) {
        return;
    }
    if (running) {
        m_animation->start();
    } else {
        m_animation->stop();
    }
    // Repaints at once, so the owner redraws in its new mode even before an animation step.
    m_target->update();
}

bool SpinnerAnimation::isRunning() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

Spinner::Spinner(int diameter, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_animation(new SpinnerAnimation(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Spinner::setColor(const QColor& color) {
    m_color = color;
    update();
}

QSize Spinner::sizeHint() const {
    return {m_diameter, m_diameter};
}

bool Spinner::isSpinning() const {
    return m_animation->isRunning();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal side = qMin(width(), height());
    // Centres a square on the shorter side; a 60×36 widget gets side 36 at x 12.
    const QRectF square((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const QColor color = m_color.isValid() ? m_color : Theme::colors().primary;
    // The stroke scales with size but is at least 2.5: side 40 gives 4.0 and side 20 gives 2.5.
    paintSpinner(painter, square, color, m_animation->angle(), qMax(2.5, side / 10.0));
}

void Spinner::showEvent(QShowEvent*) {
    // The animation runs only while the widget is shown, so hidden spinners stop repainting.
    m_animation->setRunning(true);
}

void Spinner::hideEvent(QHideEvent*) {
    m_animation->setRunning(false);
}

}  // namespace veyra
