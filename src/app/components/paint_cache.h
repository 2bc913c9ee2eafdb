#pragma once

#include <QPixmap>
#include <QString>

#include <functional>

class QPainter;
class QWidget;

namespace veyra {

// A widget's last drawing, kept as pixels. Widgets under a translucent layer (the frosted
// navigation bar, a chart beside them) are repainted whenever something near them changes; with
// this they blit instead of shaping their text again. The key names everything the drawing
// depends on besides the widget's size, pixel ratio and theme.
class PaintCache {
public:
    // Draws through `draw` when the key, size, pixel ratio or theme changed since the last call,
    // then copies the kept drawing onto `painter` at the widget's origin.
    void paint(QPainter& painter, const QWidget& widget, const QString& key,
               const std::function<void(QPainter&)>& draw);
    void clear();
    // How many times `draw` ran (tests check that a repaint reuses the pixels).
    int draws() const { return m_draws; }

private:
    QPixmap m_pixels;
    QString m_key;
    int m_draws = 0;
};

}  // namespace veyra
