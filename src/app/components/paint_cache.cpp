/*
 * Keeps one pixmap per PaintCache. It is redrawn through the caller's draw function only when the
 * key, device-pixel size, pixel ratio or light/dark flag changes; otherwise the kept pixmap is
 * copied straight onto the painter.
 */
#include "components/paint_cache.h"

#include <QPainter>
#include <QWidget>

#include "components/theme.h"

namespace veyra {

void PaintCache::paint(QPainter& painter, const QWidget& widget, const QString& key,
                       const std::function<void(QPainter&)>& draw) {
    const qreal ratio = widget.devicePixelRatioF();
    // Sized in device pixels; for example, 100×40 at ratio 1.5 gives 150×60.
    const QSize pixelSize = (QSizeF(widget.size()) * ratio).toSize();
    // The theme's colours are read while drawing, so a theme switch redraws.
    const QString fullKey = key + (Theme::colors().dark ? u"|dark" : u"|light");
    if (m_pixels.isNull() || m_pixels.size() != pixelSize || m_key != fullKey ||
        !qFuzzyCompare(m_pixels.devicePixelRatio(), ratio)) {
        m_pixels = QPixmap(pixelSize);
        m_pixels.setDevicePixelRatio(ratio);
        m_pixels.fill(Qt::transparent);
        QPainter cached(&m_pixels);
        // A painter on a pixmap does not pick up the widget's font, so it is set here to match a
        // direct paint.
        cached.setFont(widget.font());
        draw(cached);
        m_key = fullKey;
        ++m_draws;
    }
    painter.drawPixmap(0, 0, m_pixels);
}

void PaintCache::clear() {
    m_pixels = QPixmap();
    m_key.clear();
}

}  // namespace veyra
