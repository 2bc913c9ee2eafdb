/*
 * Maps a usage fraction to a level and a colour, and draws it as a thin rounded bar. The
 * thresholds and colours are free functions; the widget keeps only the clamped fraction and paints
 * a track and then a fill in the colour for level().
 */
#include "components/usage_bar.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "components/theme.h"

namespace veyra {

UsageLevel usageLevel(double fraction) {
    // The thresholds are strict: 0.9 is still high, 0.91 is critical, and 0.7 is still normal.
    if (fraction > 0.9) {
        return UsageLevel::critical;
    }
    if (fraction > 0.7) {
        return UsageLevel::high;
    }
    return UsageLevel::normal;
}

QColor usageColor(UsageLevel level, const ColorScheme& scheme) {
    switch (level) {
        case UsageLevel::critical:
            return scheme.error;
        case UsageLevel::high:
            return scheme.warning;
        case UsageLevel::normal:
            break;
    }
    return scheme.primary;
}

UsageBar::UsageBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UsageBar::setFraction(double fraction) {
    // NaN and infinities become 0 and other values clamp to 0..1, so 1.5 draws a full bar and -0.2
    // draws an empty one.
    m_fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    update();
}

QSize UsageBar::sizeHint() const {
    return {200, 8};
}

void UsageBar::paintEvent(QPaintEvent*) {
    const ColorScheme& s = Theme::colors();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An 8 px track, centred vertically in whatever height the layout gives.
    const QRectF track(0, (height() - 8) / 2.0, width(), 8);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, 4, 4);
    painter.fillPath(trackPath, s.surfaceContainerHighest);
    // An empty bar shows only the track.
    if (m_fraction <= 0) {
        return;
    }
    QRectF filled = track;
    // The fill is never narrower than the track is high, so its 4 px corners still make a round
    // end; 1% of a 200 px bar would be 2 px and is drawn 8 px wide.
    filled.setWidth(qMax(track.height(), track.width() * m_fraction));
    QPainterPath fillPath;
    fillPath.addRoundedRect(filled, 4, 4);
    painter.fillPath(fillPath, usageColor(level(), s));
}

}  // namespace veyra
