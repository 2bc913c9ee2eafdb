/*
 * Approximates a Gaussian blur with three successive box blurs and uses it to make a frosted copy
 * of what a widget shows under a region. blurredBackdrop renders the widget, plus a margin, into a
 * downscaled premultiplied image. It then blurs that image with a sigma scaled to match and crops
 * the result back to the requested area. blurImage picks three box widths with boxWidthsFor and,
 * for each width, runs boxLine along every row and then every column, reusing one scratch buffer
 * sized to the longer side.
 */
#include "pages/shell/backdrop_blur.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace veyra {

namespace {

// Widths of three box filters whose succession matches a Gaussian of `sigma`.
std::array<int, 3> boxWidthsFor(qreal sigma) {
    constexpr int passes = 3;
    // A box of width w has variance (w²−1)/12, and three boxes add their variances, so this is the
    // width at which three equal boxes reach sigma². For sigma 2 it is sqrt(17), about 4.12.
    const qreal ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = int(std::floor(ideal));
    // Widths must be odd so each box is centred on its pixel. For sigma 2, 4 becomes 3, and upper
    // is then 5.
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    // m is how many passes use `lower` so that the total variance comes closest to sigma². For
    // sigma 2, m is (48−27−36−9)/(−16) = 1.5, std::round gives 2, and the widths are {3, 3, 5}.
    const qreal m =
        (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) /
        (-4.0 * lower - 4.0);
    const int lowerCount = int(std::round(m));
    std::array<int, 3> widths{};
    for (int i = 0; i < passes; ++i) {
        widths[size_t(i)] = i < lowerCount ? lower : upper;
    }
    return widths;
}

// One running-sum box pass over `count` contiguous pixels of `in`, written to `out` spaced
// `stride` apart. Whole-number sums and a fixed-point reciprocal: this runs for every frame in
// which something beneath the bar changes.
void boxLine(const QRgb* in, QRgb* out, int count, int stride, int radius) {
    constexpr int kShift = 16;
    // This fixed-point 1/(2r+1) turns each average into a multiply and a shift. For r = 2 the
    // scale is 13107, and a full window of 255s gives (1275·13107 + 32768) >> 16 = 255.
    const quint32 scale = (1u << kShift) / quint32(2 * radius + 1);
    std::array<quint32, 4> sum{};
    auto add = [&sum](QRgb p) {
        sum[0] += qAlpha(p);
        sum[1] += qRed(p);
        sum[2] += qGreen(p);
        sum[3] += qBlue(p);
    };
    // Clamped indices repeat the edge pixel beyond either end.
    auto at = [&](int i) { return in[std::clamp(i, 0, count - 1)]; };
    // The window is primed over positions −r−1 … r−1. The first step below then adds position r
    // and drops −r−1, leaving exactly −r … r around pixel 0.
    for (int i = -radius - 1; i < radius; ++i) {
        add(at(i));
    }
    for (int i = 0; i < count; ++i) {
        const QRgb enter = at(i + radius);
        const QRgb leave = at(i - radius - 1);
        // The unsigned subtraction can wrap, but the true running sum is never negative, so
        // modular arithmetic still gives the exact sum.
        sum[0] += quint32(qAlpha(enter)) - quint32(qAlpha(leave));
        sum[1] += quint32(qRed(enter)) - quint32(qRed(leave));
        sum[2] += quint32(qGreen(enter)) - quint32(qGreen(leave));
        sum[3] += quint32(qBlue(enter)) - quint32(qBlue(leave));
        auto channel = [&](size_t k) {
            return int(std::min<quint32>(255, (sum[k] * scale + (1u << (kShift - 1))) >> kShift));
        };
        // Stride 1 writes a row in place; a stride of one image line writes a column.
        out[i * stride] = qRgba(channel(1), channel(2), channel(3), channel(0));
    }
}

}  // namespace

void blurImage(QImage& image, qreal sigma) {
    if (image.isNull() || sigma <= 0) {
        return;
    }
    // Averaging premultiplied values keeps transparent pixels from darkening their neighbours.
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const int width = image.width();
    const int height = image.height();
    // The stride is counted in pixels and can exceed width when lines are padded.
    const int stride = int(image.bytesPerLine() / sizeof(QRgb));
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    // A copy is needed because boxLine writes over pixels that later window positions still read.
    std::vector<QRgb> line(size_t(std::max(width, height)));
    for (int boxWidth : boxWidthsFor(sigma)) {
        const int radius = (boxWidth - 1) / 2;
        // Width 1 gives radius 0, a pass that changes nothing, which small sigmas produce.
        if (radius <= 0) {
            continue;
        }
        for (int y = 0; y < height; ++y) {
            QRgb* row = pixels + qsizetype(y) * stride;
            std::copy(row, row + width, line.begin());
            boxLine(line.data(), row, width, 1, radius);
        }
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                line[size_t(y)] = pixels[qsizetype(y) * stride + x];
            }
            boxLine(line.data(), pixels + x, height, stride, radius);
        }
    }
}

QImage blurredBackdrop(QWidget* source, const QRect& area, const QColor& base, qreal sigma,
                       qreal scale) {
    if (!source || area.isEmpty()) {
        return {};
    }
    // Content up to two sigmas around the area bleeds into it, as it would in a real blur.
    const int reach = int(std::ceil(2 * sigma));
    // The margin is clipped to the source, so an area at the widget's edge gets no margin on that
    // side.
    const QRect rendered = area.adjusted(-reach, -reach, reach, reach) & source->rect();
    if (rendered.isEmpty()) {
        return {};
    }
    // At least 1×1. A 132×72 rendered rect at scale 0.25 becomes 33×18.
    const QSize small(std::max(1, int(std::ceil(rendered.width() * scale))),
                      std::max(1, int(std::ceil(rendered.height() * scale))));
    QImage image(small, QImage::Format_ARGB32_Premultiplied);
    // The base colour shows through wherever the rendered content is transparent.
    image.fill(base);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        // render places the region's top-left at the image origin, and the painter's scale shrinks
        // it to fit the small image.
        source->render(&painter, QPoint(0, 0), QRegion(rendered), QWidget::DrawChildren);
    }
    // Sigma is scaled too, so the blur looks the same once the result is stretched back: 8 at 0.25
    // becomes 2.
    blurImage(image, sigma * scale);
    // The area's offset within the rendered rect is scaled like the image; this drops the margin
    // again.
    const QRectF inside(QPointF(area.topLeft() - rendered.topLeft()) * scale,
                        QSizeF(area.size()) * scale);
    return image.copy(inside.toAlignedRect() & image.rect());
}

}  // namespace veyra
