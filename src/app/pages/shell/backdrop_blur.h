#pragma once

#include <QImage>
#include <QRect>

class QWidget;

namespace veyra {

// A soft Gaussian blur (three box passes, which look the same to the eye) applied in place.
// The image is converted to premultiplied ARGB if needed; pixels beyond the edges count as the
// nearest edge pixel, so a blurred strip keeps its colour up to the border.
void blurImage(QImage& image, qreal sigma);

// What `source` shows inside `area` (source coordinates), painted over `base`, blurred with
// `sigma` and cut back to `area`. The work happens at `scale` of the full size (a blur this
// strong loses nothing at a quarter of the resolution), so the result is small: draw it
// stretched over the area.
QImage blurredBackdrop(QWidget* source, const QRect& area, const QColor& base, qreal sigma,
                       qreal scale = 0.25);

}  // namespace veyra
