/*
 * Prints the benchmark's table, its ratios and a memory attribution, and decides pass or fail.
 * printStartupReport prints the per-series medians first. It then compares start against the
 * minimal window and memory against the floor, prints informational ratios and library checks, and
 * finally shows per-mapping differences between the median-RSS runs of veyra and the floor. The
 * returned value depends only on the start target when enforced, the memory target and the
 * QtWebEngine check.
 */
#include "startup_report.h"

#include "smaps_attribution.h"

#include <QStringList>

#include <algorithm>
#include <cstdio>

namespace veyra::bench {

namespace {

// Rows of the attribution table printed before the remainder and total lines.
constexpr int kAttributionRows = 15;

void printRow(const char* name, const ProbeSeries& series) {
    const QList<double> start = series.startMs();
    // Columns give the median, min and max of the start figure and the median first frame; widths
    // match the header in printTable.
    std::printf("%-22s %9.1f %7.1f %7.1f %14.1f", name, median(start),
                *std::min_element(start.begin(), start.end()),
                *std::max_element(start.begin(), start.end()), median(series.firstFrameMs()));
    // A dash is printed when any run of the series lacked a content time.
    if (const auto content = series.contentMs()) {
        std::printf(" %11.1f", median(*content));
    } else {
        std::printf(" %11s", "-");
    }
    std::printf(" %9.1f\n", series.medianResidentMb());
}

void printTable(const StartupComparison& c) {
    std::printf("%-22s %9s %7s %7s %14s %11s %9s\n", "", "start ms", "min", "max", "first frame ms",
                "content ms", "RSS MB");
    printRow("minimal window", c.minimal);
    printRow("minimal + text + https", c.floor);
    printRow("veyra", c.veyra);
    std::printf("start: %s; content: first paint of a widget inside the window\n",
                c.startIsOnScreen ? "from spawning the process to the X server mapping its window"
                                  : "from spawning the process to its first painted frame");
}

QString librariesMapped(const ProbeSeries& series, const QStringList& names) {
    QStringList found;
    for (const QString& name : names) {
        // This is a substring search over any run's smaps text, paths included; with names
        // {libqt6keychain, libsecret} and only libsecret found, the result is "yes (libsecret)".
        if (series.mapped(name.toUtf8().constData())) {
            found.append(name);
        }
    }
    return found.isEmpty() ? QStringLiteral("no")
                           : QStringLiteral("yes (") + found.join(QStringLiteral(", ")) + u')';
}

void printAttribution(const ProbeSeries& veyra, const ProbeSeries& floor) {
    // Each side comes from a single run, the one with median RSS, not from per-mapping medians, so
    // totals can differ from the table's medians.
    const QMap<QString, qint64> measured = residentKbByMapping(veyra.medianMemoryRun().smaps);
    const QMap<QString, qint64> baseline = residentKbByMapping(floor.medianMemoryRun().smaps);
    std::printf(
        "resident memory by mapping, veyra against minimal + text + https (/proc/PID/smaps of "
        "each program's median-RSS run, read with its RSS; largest differences first):\n");
    std::printf("  %-40s %10s %10s %10s\n", "mapping", "veyra KB", "floor KB", "diff KB");
    qint64 shownMeasured = 0;
    qint64 shownBaseline = 0;
    for (const MappingDifference& row : largestDifferences(measured, baseline, kAttributionRows)) {
        std::printf("  %-40s %10lld %10lld %+10lld\n", qPrintable(row.mapping),
                    static_cast<long long>(row.measuredKb), static_cast<long long>(row.baselineKb),
                    static_cast<long long>(row.differenceKb()));
        shownMeasured += row.measuredKb;
        shownBaseline += row.baselineKb;
    }
    qint64 totalMeasured = 0;
    qint64 totalBaseline = 0;
    for (const qint64 kb : measured) {
        totalMeasured += kb;
    }
    for (const qint64 kb : baseline) {
        totalBaseline += kb;
    }
    const auto printSum = [](const char* name, qint64 veyraKb, qint64 floorKb) {
        std::printf("  %-40s %10lld %10lld %+10lld\n", name, static_cast<long long>(veyraKb),
                    static_cast<long long>(floorKb), static_cast<long long>(veyraKb - floorKb));
    };
    // Totals minus the shown rows, so the shown rows plus this line add up to the total line.
    printSum("(all other mappings)", totalMeasured - shownMeasured, totalBaseline - shownBaseline);
    printSum("(total)", totalMeasured, totalBaseline);
}

}  // namespace

bool printStartupReport(const StartupComparison& c) {
    printTable(c);
    // Medians of 260 ms and 200 ms give 1.30, which meets the 1.3 target because the comparison is
    // <=.
    const double startRatio = median(c.veyra.startMs()) / median(c.minimal.startMs());
    const double memoryRatio = c.veyra.medianResidentMb() / c.floor.medianResidentMb();
    const bool startMet = startRatio <= kStartTarget;
    const bool memoryMet = memoryRatio <= kMemoryTarget;
    std::printf("start  veyra/minimal window:           %.2f (target <= %.2f)%s\n", startRatio,
                kStartTarget, c.enforceStart ? "" : ", not enforced");
    std::printf("memory veyra/(minimal + text + https): %.2f (target <= %.2f)\n", memoryRatio,
                kMemoryTarget);
    std::printf(
        "for information: memory veyra/minimal window %.2f; first frame veyra/minimal "
        "window %.2f",
        c.veyra.medianResidentMb() / c.minimal.medianResidentMb(),
        median(c.veyra.firstFrameMs()) / median(c.minimal.firstFrameMs()));
    const auto veyraContent = c.veyra.contentMs();
    const auto floorContent = c.floor.contentMs();
    if (veyraContent && floorContent) {
        std::printf("; content veyra/(minimal + text + https) %.2f",
                    median(*veyraContent) / median(*floorContent));
    }
    std::printf("\n");

    // True if any veyra run had a mapping whose text contains this name.
    const bool webEngine = c.veyra.mapped("libQt6WebEngine");
    std::printf("QtWebEngine mapped in veyra: %s\n", webEngine ? "yes" : "no");
    std::printf("QtKeychain/libsecret mapped in veyra: %s\n",
                qPrintable(librariesMapped(
                    c.veyra, {QStringLiteral("libqt6keychain"), QStringLiteral("libsecret")})));
    printAttribution(c.veyra, c.floor);

    QStringList missed;
    // When start is not enforced, a missed start target shows only in its own printed line.
    if (c.enforceStart && !startMet) {
        missed.append(QStringLiteral("start"));
    }
    if (!memoryMet) {
        missed.append(QStringLiteral("memory"));
    }
    // A loaded QtWebEngine fails the report whatever --enforce says.
    if (webEngine) {
        missed.append(QStringLiteral("QtWebEngine loaded"));
    }
    if (missed.isEmpty()) {
        std::printf("%s\n", c.enforceStart ? "targets met" : "memory target met");
        return true;
    }
    std::printf("TARGETS MISSED: %s\n", qPrintable(missed.join(QStringLiteral(", "))));
    return false;
}

}  // namespace veyra::bench
