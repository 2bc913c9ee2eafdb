/*
 * Animates a widget's maximum height between its current height and either zero or its natural
 * height, so the layout around it follows each frame. setShown starts a run, valueChanged writes
 * the height cap and emits heightChanged, and finish lifts the cap, restores the minimum height
 * and sets the final visibility. The widget's own minimum height is set aside while it moves.
 */
#include "components/height_reveal.h"

#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>

namespace veyra {

HeightReveal::HeightReveal(QWidget* target, int durationMs, QEasingCurve curve)
    : QObject(target), m_target(target), m_animation(new QVariantAnimation(this)) {
    m_shown = target->isVisibleTo(target->parentWidget());
    m_animation->setDuration(durationMs);
    m_animation->setEasingCurve(curve);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (m_target) {
            m_target->setMaximumHeight(value.toInt());
            Q_EMIT heightChanged();
        }
    });
    connect(m_animation, &QVariantAnimation::finished, this, &HeightReveal::finish);
}

bool HeightReveal::isAnimating() const {
    return m_animation->state() == QAbstractAnimation::Running;
}

void HeightReveal::setShown(bool shown) {
    if (!m_target || shown == m_shown) {
        return;
    }
    m_shown = shown;
    const bool wasAnimating = isAnimating();
    m_animation->stop();
    // During a run the minimum is already 0, so saving it again would lose the real value.
    if (!wasAnimating) {
        // A minimum height would hold the widget open; it comes back once it settles.
        m_minimumHeight = m_target->minimumHeight();
        m_target->setMinimumHeight(0);
    }
    int from = 0;
    if (wasAnimating || m_target->isVisible()) {
        // An interrupted run turns back from its current cap; for example, a run stopped at cap 40
        // reverses from 40, not from 0.
        from = std::min(m_target->height(), m_target->maximumHeight());
    }
    int to = 0;
    if (shown) {
        // Capping the height before show() keeps the widget from appearing at full height for a
        // frame.
        m_target->setMaximumHeight(from);
        m_target->show();
        const int natural = m_target->hasHeightForWidth() && m_target->width() > 0
                                ? m_target->heightForWidth(m_target->width())
                                : m_target->sizeHint().height();
        // The target is never below the saved minimum, which finish() restores; otherwise the
        // widget would jump up at the end.
        to = std::max({natural, m_minimumHeight, 0});
    }
    // A widget that is not on screen needs no hiding animation, so it is settled at once.
    if (!m_target->isVisible() && !shown) {
        finish();
        return;
    }
    m_animation->setStartValue(from);
    m_animation->setEndValue(to);
    m_animation->start();
}

void HeightReveal::finish() {
    if (!m_target) {
        return;
    }
    m_target->setMaximumHeight(QWIDGETSIZE_MAX);
    m_target->setMinimumHeight(m_minimumHeight);
    m_target->setVisible(m_shown);
    Q_EMIT heightChanged();
}

}  // namespace veyra
