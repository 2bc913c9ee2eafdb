/*
 * Runs both benchmarks under one QCoreApplication, always both, and prints PASS and exits 0 only
 * when each returns true.
 */
#include "probe_bench.h"
#include "traffic_bench.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const bool probing = veyra::bench::runProbeBenchmark();
    const bool traffic = veyra::bench::runTrafficBenchmark();
    std::printf("%s\n", probing && traffic ? "PASS" : "FAIL");
    return probing && traffic ? 0 : 1;
}
