/*
 * Draws a 3-pixel loading line in two modes. While progress is 0, a segment sweeps across the line
 * on a looping animation. Otherwise the line is filled up to the progress fraction. `setProgress`
 * clamps the value, hides the line at 1 and lets `updateAnimation` decide whether the sweep runs.
 * Show and hide events recheck the sweep, so it ticks only while it is visible and indeterminate.
 */
#include "pages/payment/progress_line.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

#include "components/theme.h"

namespace veyra {

namespace {
constexpr int kProgressLineHeight = 3;
constexpr int kSweepMs = 1200;
// The sweeping segment is 30% of the line's width.
constexpr double kSegmentShare = 0.3;
}  // namespace

ProgressLine::ProgressLine(QWidget* parent)
    : QWidget(parent), m_sweep(new QVariantAnimation(this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kProgressLineHeight);
    setAccessibleName(QStringLiteral("页面加载进度"));
    m_sweep->setStartValue(0.0);
    m_sweep->setEndValue(1.0);
    m_sweep->setDuration(kSweepMs);
    // -1 loops until `updateAnimation` stops it.
    m_sweep->setLoopCount(-1);
    connect(m_sweep, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_phase = value.toReal();
        update();
    });
}

void ProgressLine::setProgress(double progress) {
    // Out-of-range values snap to the ends: 1.3 becomes 1 and hides the line, and -0.2 becomes 0
    // and starts the sweep.
    m_progress = std::clamp(progress, 0.0, 1.0);
    setVisible(m_progress < 1.0);
    updateAnimation();
    update();
}

QSize ProgressLine::sizeHint() const {
    return {100, kProgressLineHeight};
}

void ProgressLine::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    QColor track = s.primary;
    track.setAlphaF(0.18f);
    painter.fillRect(rect(), track);
    const double w = width();
    if (isIndeterminate()) {
        // The segment runs in from the left and out at the right.
        const double segment = w * kSegmentShare;
        // Phase 0 puts the segment just off the left edge and phase 1 puts it just off the right.
        // Example: width 200 gives a segment of 60, and phase 0.5 gives left = -60 + 260 × 0.5 =
        // 70.
        const double left = -segment + (w + segment) * m_phase;
        painter.fillRect(QRectF(left, 0, segment, height()), s.primary);
    } else {
        painter.fillRect(QRectF(0, 0, w * m_progress, height()), s.primary);
    }
}

void ProgressLine::showEvent(QShowEvent*) {
    updateAnimation();
}

void ProgressLine::hideEvent(QHideEvent*) {
    updateAnimation();
}

void ProgressLine::updateAnimation() {
    // Runs only while it shows something moving: no timer ticks once the page is there.
    const bool wanted = isIndeterminate() && isVisible();
    // A sweep that is already running is left alone, so repeated calls do not throw it back to
    // phase 0.
    if (wanted && m_sweep->state() != QAbstractAnimation::Running) {
        m_sweep->start();
    } else if (!wanted) {
        m_sweep->stop();
    }
}

}  // namespace veyra
