/*
 * Covers the anchor's window with a dimming layer and moves one panel along a single 0-to-1
 * progress animation. open() runs progress up. closeWithResult runs it back down from where it is,
 * and when that run ends the overlay hides, emits finished and deletes itself. Each frame
 * repositions the panel through the subclass's panelGeometry and repaints the barrier with its
 * alpha scaled by progress.
 */
#include "components/modal_overlay.h"

#include <QLayout>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include "components/theme.h"

namespace veyra {

namespace {
constexpr int kAnimationMs = 220;
}

ModalOverlay::ModalOverlay(QWidget* anchor, QWidget* panel)
    : QWidget(anchor->window()), m_panel(panel), m_animation(new QVariantAnimation(this)) {
    m_panel->setParent(this);
    setFocusPolicy(Qt::StrongFocus);
    hide();
    parentWidget()->installEventFilter(this);
    m_animation->setDuration(kAnimationMs);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        relayout();
        update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        // The opening run also emits finished; only a closing run ends the overlay.
        if (m_closing) {
            hide();
            Q_EMIT finished(m_result);
            deleteLater();
        }
    });
}

void ModalOverlay::setDismissible(bool dismissible) {
    m_dismissible = dismissible;
}

void ModalOverlay::setBarrierColor(const QColor& color) {
    m_barrierColor = color;
    update();
}

QColor ModalOverlay::barrierColor() const {
    if (m_barrierColor) {
        return *m_barrierColor;
    }
    QColor scrim = Theme::colors().scrim;
    scrim.setAlphaF(0.4f);
    return scrim;
}

void ModalOverlay::open() {
    setGeometry(parentWidget()->rect());
    show();
    raise();
    // With focus, Escape presses reach keyPressEvent.
    setFocus(Qt::OtherFocusReason);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->start();
}

void ModalOverlay::closeWithResult(int result) {
    if (m_closing) {
        return;
    }
    m_closing = true;
    m_result = result;
    m_animation->stop();
    // Reversing from the current progress lets a close during opening fade back without a jump.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(0.0);
    m_animation->start();
}

void ModalOverlay::relayout() {
    m_panel->setGeometry(panelGeometry(m_progress));
}

void ModalOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor barrier = barrierColor();
    // For example, the default 0.4 alpha at progress 0.5 paints at 0.2.
    barrier.setAlphaF(float(barrier.alphaF() * m_progress));
    painter.fillRect(rect(), barrier);
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
    // The panel takes its own clicks; what reaches the overlay fell outside it.
    if (m_dismissible && !m_panel->geometry().contains(event->position().toPoint())) {
        closeWithResult(kDismissed);
    }
    // Accepting every press stops it from going on to the window underneath.
    event->accept();
}

void ModalOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_dismissible) {
        closeWithResult(kDismissed);
    }
    event->accept();
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
    // The window's resize keeps the overlay full-size and re-centres the panel.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

QRect ModalOverlay::centredCardGeometry(qreal progress, int maxWidth, int sideMargin) const {
    const int cardWidth = qMin(maxWidth, width() - 2 * sideMargin);
    const QLayout* layout = m_panel->layout();
    // A layout with no height-for-width returns -1 here, so the height falls back to sizeHint.
    const int cardHeight = layout->heightForWidth(cardWidth) > 0 ? layout->heightForWidth(cardWidth)
                                                                 : layout->sizeHint().height();
    // At progress 0 the card sits 16 pixels low and at 0.5 it sits 8 pixels low; it reaches the
    // centre at 1.
    const int lift = int((1.0 - progress) * 16);
    return {(width() - cardWidth) / 2, (height() - cardHeight) / 2 + lift, cardWidth, cardHeight};
}

}  // namespace veyra
