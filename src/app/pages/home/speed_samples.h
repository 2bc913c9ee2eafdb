#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>

namespace veyra {

// One reading of the tunnel's rates, bytes per second.
struct SpeedSample {
    qint64 download = 0;
    qint64 upload = 0;
    bool operator==(const SpeedSample&) const = default;
};

// The chart's history: oldest first, at most kCapacity readings.
class SpeedSamples {
public:
    static constexpr int kCapacity = 40;

    void append(SpeedSample sample);
    const QList<SpeedSample>& samples() const { return m_samples; }

private:
    QList<SpeedSample> m_samples;
};

// A smoothed series: its points and, per segment, the two Bézier control points.
struct SmoothedSeries {
    QList<QPointF> points;
    QList<QPair<QPointF, QPointF>> controls;
    QPainterPath path;
};

// What the chart draws for a set of samples in an area of `size`.
struct SpeedChartGeometry {
    enum class Kind { nothing, baseline, series };
    Kind kind = Kind::nothing;
    qreal baselineY = 0;
    SmoothedSeries download;
    SmoothedSeries upload;
    // The download series closed down to the bottom corners, for its filled area.
    QPainterPath downloadArea;
};

// Maps the samples over the full width, the largest rate at 12 % of the height from the top and
// zero at 92 %, and smooths each series with Catmull-Rom segments turned into cubic Béziers.
SpeedChartGeometry speedChartGeometry(const QList<SpeedSample>& samples, QSizeF size);
SmoothedSeries smoothSeries(const QList<QPointF>& points);
// Whether two sample lists draw the same picture at any size (equal lists, or both too short to
// draw, or both only the zero baseline), so an idle chart need not be repainted.
bool drawsAlike(const QList<SpeedSample>& a, const QList<SpeedSample>& b);

}  // namespace veyra
