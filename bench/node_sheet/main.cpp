/*
 * Runs the sheet-opening and probe-run benchmarks in one Qt application, prints PASS only when
 * both succeed, and exits 0 or 1 to match.
 */
#include "probe_run_bench.h"
#include "sheet_open_bench.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    // A platform the caller chose is kept; otherwise offscreen, so no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const bool opening = veyra::bench::runSheetOpenBenchmark();
    // Runs even when the first benchmark failed, so both always report.
    const bool probing = veyra::bench::runProbeRunBenchmark();
    std::printf("%s\n", opening && probing ? "PASS" : "FAIL");
    return opening && probing ? 0 : 1;
}
