/*
 * Keeps the chart's rolling history and turns a list of download and upload readings into the
 * chart's drawing geometry. Samples are appended and trimmed to capacity, oldest first.
 * speedChartGeometry scales both series against the largest rate in the list and smooths each one
 * into a path. drawsAlike compares two histories by what they would draw, not by their values:
 * fewer than two samples draw nothing, and an all-zero history draws only a baseline.
 */
#include "pages/home/speed_samples.h"

#include <algorithm>

namespace veyra {

namespace {
// Zero sits at 92 % of the height and the largest rate rises 80 % above it, so the largest rate
// lands at 12 % from the top.
constexpr qreal kZeroLine = 0.92;
constexpr qreal kSpan = 0.8;
}  // namespace

void SpeedSamples::append(SpeedSample sample) {
    m_samples.append(sample);
    while (m_samples.size() > kCapacity) {
        m_samples.removeFirst();
    }
}

SmoothedSeries smoothSeries(const QList<QPointF>& points) {
    SmoothedSeries series;
    series.points = points;
    if (points.isEmpty()) {
        return series;
    }
    const qsizetype n = points.size();
    series.path.moveTo(points[0]);
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // At the ends the missing neighbour is the endpoint itself (p0 is p1 on the first segment,
        // p3 is p2 on the last), so the end tangents use a one-sided difference.
        const QPointF p0 = points[i == 0 ? 0 : i - 1];
        const QPointF p1 = points[i];
        const QPointF p2 = points[i + 1];
        const QPointF p3 = i + 2 < n ? points[i + 2] : p2;
        // A Catmull-Rom tangent (p2 - p0) / 2, divided by 3 for the cubic Bézier form, puts each
        // control point a sixth of the neighbour difference away.
        const QPointF c1 = p1 + (p2 - p0) / 6.0;
        const QPointF c2 = p2 - (p3 - p1) / 6.0;
        series.controls.append({c1, c2});
        series.path.cubicTo(c1, c2, p2);
    }
    return series;
}

bool drawsAlike(const QList<SpeedSample>& a, const QList<SpeedSample>& b) {
    if (a == b) {
        return true;
    }
    // The kind depends only on the count and the largest rate, never on the size, so a unit size
    // is enough to tell it.
    const auto kind = [](const QList<SpeedSample>& samples) {
        return speedChartGeometry(samples, QSizeF(1, 1)).kind;
    };
    const SpeedChartGeometry::Kind kindA = kind(a);
    // Two different lists that both draw curves never count as alike, even if they would look the
    // same.
    return kindA != SpeedChartGeometry::Kind::series && kindA == kind(b);
}

SpeedChartGeometry speedChartGeometry(const QList<SpeedSample>& samples, QSizeF size) {
    SpeedChartGeometry geometry;
    const qsizetype n = samples.size();
    if (n < 2) {
        return geometry;
    }
    const qreal w = size.width();
    const qreal h = size.height();
    qint64 largest = 0;
    for (const SpeedSample& sample : samples) {
        largest = std::max({largest, sample.download, sample.upload});
    }
    if (largest == 0) {
        geometry.kind = SpeedChartGeometry::Kind::baseline;
        geometry.baselineY = kZeroLine * h;
        return geometry;
    }
    geometry.kind = SpeedChartGeometry::Kind::series;
    const auto point = [&](qsizetype i, qint64 value) {
        // With 40 samples, sample 0 is at x = 0 and sample 39 is at x = w.
        const qreal x = static_cast<qreal>(i) / static_cast<qreal>(n - 1) * w;
        // With h = 62, the largest rate gives y = 57.04 - 49.6 = 7.44, and a zero rate gives y =
        // 57.04.
        const qreal y = kZeroLine * h - static_cast<qreal>(value) / largest * kSpan * h;
        return QPointF(x, std::clamp(y, 0.0, h));
    };
    QList<QPointF> down;
    QList<QPointF> up;
    for (qsizetype i = 0; i < n; ++i) {
        down.append(point(i, samples[i].download));
        up.append(point(i, samples[i].upload));
    }
    geometry.download = smoothSeries(down);
    geometry.upload = smoothSeries(up);
    // The filled area follows the download curve and then closes through the bottom-right and
    // bottom-left corners.
    geometry.downloadArea = geometry.download.path;
    geometry.downloadArea.lineTo(w, h);
    geometry.downloadArea.lineTo(0, h);
    geometry.downloadArea.closeSubpath();
    return geometry;
}

}  // namespace veyra
