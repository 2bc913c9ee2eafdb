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
    const qreal ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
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
// `stride` apart.
void boxLine(const QRgb* in, QRgb* out, int count, int stride, int radius) {
    const qreal scale = 1.0 / (2 * radius + 1);
    std::array<qreal, 4> sum{};
    auto channels = [](QRgb p) {
        return std::array<qreal, 4>{qreal(qAlpha(p)), qreal(qRed(p)), qreal(qGreen(p)),
                                    qreal(qBlue(p))};
    };
    auto at = [&](int i) { return in[std::clamp(i, 0, count - 1)]; };
    for (int i = -radius - 1; i < radius; ++i) {
        const auto c = channels(at(i));
        for (size_t k = 0; k < 4; ++k) {
            sum[k] += c[k];
        }
    }
    for (int i = 0; i < count; ++i) {
        const auto enter = channels(at(i + radius));
        const auto leave = channels(at(i - radius - 1));
        for (size_t k = 0; k < 4; ++k) {
            sum[k] += enter[k] - leave[k];
        }
        auto channel = [&](size_t k) { return std::clamp(int(sum[k] * scale + 0.5), 0, 255); };
        out[i * stride] = qRgba(channel(1), channel(2), channel(3), channel(0));
    }
}

}  // namespace

void blurImage(QImage& image, qreal sigma) {
    if (image.isNull() || sigma <= 0) {
        return;
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const int width = image.width();
    const int height = image.height();
    const int stride = int(image.bytesPerLine() / sizeof(QRgb));
    auto* pixels = reinterpret_cast<QRgb*>(image.bits());
    std::vector<QRgb> line(size_t(std::max(width, height)));
    for (int boxWidth : boxWidthsFor(sigma)) {
        const int radius = (boxWidth - 1) / 2;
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
    const QRect rendered = area.adjusted(-reach, -reach, reach, reach) & source->rect();
    if (rendered.isEmpty()) {
        return {};
    }
    const QSize small(std::max(1, int(std::ceil(rendered.width() * scale))),
                      std::max(1, int(std::ceil(rendered.height() * scale))));
    QImage image(small, QImage::Format_ARGB32_Premultiplied);
    image.fill(base);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(scale, scale);
        source->render(&painter, QPoint(0, 0), QRegion(rendered), QWidget::DrawChildren);
    }
    blurImage(image, sigma * scale);
    const QRectF inside(QPointF(area.topLeft() - rendered.topLeft()) * scale,
                        QSizeF(area.size()) * scale);
    return image.copy(inside.toAlignedRect() & image.rect());
}

}  // namespace veyra
