/*
 * Measures this process's CPU use: processCpuTime adds user and system time from getrusage, start
 * records that figure with a steady-clock instant, and the share compares CPU time spent since
 * then with the wall time elapsed.
 */
#include "cpu_meter.h"

#include <sys/resource.h>

namespace veyra::bench {

namespace {

// Seconds plus microseconds, widened to nanoseconds: tv_sec 2 and tv_usec 500000 give
// 2,500,000,000 ns.
std::chrono::nanoseconds fromTimeval(const timeval& value) {
    return std::chrono::seconds(value.tv_sec) + std::chrono::microseconds(value.tv_usec);
}

}  // namespace

std::chrono::nanoseconds CpuMeter::processCpuTime() {
    rusage usage{};
    if (::getrusage(RUSAGE_SELF, &usage) != 0) {
        // A failed call reads as zero CPU time rather than throwing.
        return std::chrono::nanoseconds(0);
    }
    return fromTimeval(usage.ru_utime) + fromTimeval(usage.ru_stime);
}

void CpuMeter::start() {
    m_cpuAtStart = processCpuTime();
    m_wallAtStart = std::chrono::steady_clock::now();
}

std::chrono::nanoseconds CpuMeter::wallSinceStart() const {
    return std::chrono::steady_clock::now() - m_wallAtStart;
}

double CpuMeter::shareOfOneCoreSinceStart() const {
    const auto wall = wallSinceStart();
    // Guards against dividing by zero when no wall time has passed.
    if (wall.count() <= 0) {
        return 0.0;
    }
    const auto cpu = processCpuTime() - m_cpuAtStart;
    // For example, 150 ms of CPU over 30 s of wall time gives 0.5; threads busy on several cores
    // can push it past 100.
    return 100.0 * double(cpu.count()) / double(wall.count());
}

}  // namespace veyra::bench
