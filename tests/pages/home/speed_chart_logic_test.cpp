/*
 * Checks the pure logic behind the home speed chart and connection timer without any widgets. It
 * covers the bounded sample buffer and the geometry that maps samples to points inside a size. It
 * also covers the comparison of two sample lists by the picture they would draw, the Catmull-Rom
 * smoothing of a point list into a path, and a clock that derives elapsed seconds from a
 * wall-clock start plus monotonic millisecond readings.
 */
#include <gtest/gtest.h>

#include "pages/home/connection_clock.h"
#include "pages/home/speed_samples.h"

namespace veyra {
namespace {

TEST(SpeedSamples, TheFortyFirstSampleDropsTheFirst) {
    SpeedSamples samples;
    // 41 appends into the 40-slot buffer drop sample 0 and leave {1, 101} through {40, 140}.
    for (int i = 0; i < 41; ++i) {
        samples.append({i, 100 + i});
    }
    ASSERT_EQ(samples.samples().size(), SpeedSamples::kCapacity);
    EXPECT_EQ(samples.samples().first(), (SpeedSample{1, 101}));
    EXPECT_EQ(samples.samples().last(), (SpeedSample{40, 140}));
}

TEST(SpeedChartGeometry, OneSampleDrawsNothingAndZerosDrawOnlyTheBaseline) {
    const QSizeF size(300, 62);
    EXPECT_EQ(speedChartGeometry({}, size).kind, SpeedChartGeometry::Kind::nothing);
    // Fewer than two samples give no line at all, whatever their values.
    EXPECT_EQ(speedChartGeometry({{500, 20}}, size).kind, SpeedChartGeometry::Kind::nothing);
    const SpeedChartGeometry zeros = speedChartGeometry({{0, 0}, {0, 0}, {0, 0}}, size);
    EXPECT_EQ(zeros.kind, SpeedChartGeometry::Kind::baseline);
    // The baseline sits at 92 % of the height: 0.92 × 62 = 57.04.
    EXPECT_DOUBLE_EQ(zeros.baselineY, 0.92 * 62);
}

TEST(SpeedChartGeometry, OnlyAChangedPictureCountsAsAChange) {
    const QList<SpeedSample> zeros2 = {{0, 0}, {0, 0}};
    const QList<SpeedSample> zeros3 = {{0, 0}, {0, 0}, {0, 0}};
    const QList<SpeedSample> moving = {{0, 0}, {10, 0}, {0, 0}};
    // Two and three all-zero samples both draw only the baseline, so they match. An empty list and
    // a single sample both draw nothing.
    EXPECT_TRUE(drawsAlike(zeros2, zeros3));
    EXPECT_TRUE(drawsAlike({}, {{7, 7}}));
    EXPECT_FALSE(drawsAlike({{7, 7}}, zeros2));
    EXPECT_FALSE(drawsAlike(zeros3, moving));
    EXPECT_TRUE(drawsAlike(moving, moving));
    // The same values one step on scroll the curve.
    EXPECT_FALSE(drawsAlike(moving, {{10, 0}, {0, 0}, {0, 0}}));
}

TEST(SpeedChartGeometry, SamplesSpreadOverTheWidthWithTheLargestAtTwelvePercent) {
    const QSizeF size(400, 100);
    SpeedSamples buffer;
    for (int i = 0; i < 45; ++i) {
        // Of 45 samples, indices 5 to 44 remain. Download is 1000 except for 2000 at the last
        // index; upload is 0 except for 4000 at old index 10, which becomes kept index 5.
        buffer.append({i == 44 ? 2000 : 1000, i == 10 ? 4000 : 0});
    }
    const SpeedChartGeometry g = speedChartGeometry(buffer.samples(), size);
    ASSERT_EQ(g.kind, SpeedChartGeometry::Kind::series);
    ASSERT_EQ(g.download.points.size(), 40);
    EXPECT_DOUBLE_EQ(g.download.points.first().x(), 0.0);
    EXPECT_DOUBLE_EQ(g.download.points.last().x(), 400.0);
    // 40 points across 400 px leave 39 equal gaps of 400/39.
    EXPECT_DOUBLE_EQ(g.download.points[1].x(), 400.0 / 39);
    // The largest of both series (the upload's 4000, kept at index 5) sits at 12 %.
    EXPECT_DOUBLE_EQ(g.upload.points[5].y(), 12.0);
    // Zero maps to the 92 % baseline and the 4000 peak to 12 %, so a value v sits at 92 − v/4000 ×
    // 80: 1000 gives 72 and 2000 gives 52.
    EXPECT_DOUBLE_EQ(g.upload.points[0].y(), 92.0);
    EXPECT_DOUBLE_EQ(g.download.points[0].y(), 92.0 - 0.25 * 80.0);
    EXPECT_DOUBLE_EQ(g.download.points.last().y(), 92.0 - 0.5 * 80.0);
    // The filled area is the curve closed down to the bottom corners.
    EXPECT_EQ(g.downloadArea.currentPosition(), g.download.points.first());
    EXPECT_TRUE(g.downloadArea.contains(QPointF(200, 99)));
    EXPECT_FALSE(g.downloadArea.contains(QPointF(200, 5)));
}

TEST(SpeedChartGeometry, CatmullRomControlPointsUseTheNeighboursAndRepeatTheEnds) {
    // Each segment from p1 to p2 gets the controls p1 + (p2 − p0)/6 and p2 − (p3 − p1)/6; at
    // either end the missing neighbour is the end point itself.
    const QList<QPointF> points = {{0, 60}, {30, 0}, {60, 30}};
    const SmoothedSeries series = smoothSeries(points);
    ASSERT_EQ(series.controls.size(), 2);
    // First segment: p0 repeats p1.
    EXPECT_EQ(series.controls[0].first, QPointF(0, 60) + (QPointF(30, 0) - QPointF(0, 60)) / 6.0);
    EXPECT_EQ(series.controls[0].second, QPointF(30, 0) - (QPointF(60, 30) - QPointF(0, 60)) / 6.0);
    // Last segment: p3 repeats p2.
    EXPECT_EQ(series.controls[1].first, QPointF(30, 0) + (QPointF(60, 30) - QPointF(0, 60)) / 6.0);
    EXPECT_EQ(series.controls[1].second,
              QPointF(60, 30) - (QPointF(60, 30) - QPointF(30, 0)) / 6.0);
    EXPECT_EQ(series.path.currentPosition(), QPointF(60, 30));
    // One moveTo plus three elements for each of the two cubic segments.
    EXPECT_EQ(series.path.elementCount(), 1 + 2 * 3);
}

TEST(ConnectionClock, CountsFromTheConnectionAndNeverBelowZero) {
    const QDateTime connectedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    ConnectionClock clock;
    // Before any start the clock reads zero.
    EXPECT_EQ(clock.elapsedSeconds(5'000), 0);
    // Started at monotonic 10 000 ms with the wall clock 90 s past the connection: 10 000 reads
    // 90, and 15 500 reads 90 + 5, the half second floored.
    clock.start(connectedAt, connectedAt.addSecs(90), 10'000);
    EXPECT_EQ(clock.elapsedSeconds(10'000), 90);
    EXPECT_EQ(clock.elapsedSeconds(15'500), 95);
    // At 15 500 ms half of the current second remains; exactly on a boundary, at 16 000 ms, a full
    // second remains.
    EXPECT_EQ(clock.msUntilNextSecond(15'500), 500);
    EXPECT_EQ(clock.msUntilNextSecond(16'000), 1000);
    // Starting again while running keeps the first reading.
    clock.start(connectedAt, connectedAt.addSecs(-3600), 15'500);
    // 96 = 90 + 6 s since the first start; the second start and its hour-earlier reading are
    // ignored.
    EXPECT_EQ(clock.elapsedSeconds(16'000), 96);
    clock.stop();
    EXPECT_EQ(clock.elapsedSeconds(16'000), 0);
}

TEST(ConnectionClock, AWallClockSetBackBeforeTheConnectionShowsZeroThenCountsUp) {
    const QDateTime connectedAt = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    // The system clock was stepped back an hour between connecting and the screen seeing it.
    EXPECT_EQ(ConnectionClock::initialSeconds(connectedAt, connectedAt.addSecs(-3600)), 0);
    ConnectionClock clock;
    clock.start(connectedAt, connectedAt.addSecs(-3600), 1'000);
    EXPECT_EQ(clock.elapsedSeconds(1'000), 0);
    // From then on only the monotonic time counts: 4000 − 1000 ms is 3 s.
    EXPECT_EQ(clock.elapsedSeconds(4'000), 3);
}

}  // namespace
}  // namespace veyra
