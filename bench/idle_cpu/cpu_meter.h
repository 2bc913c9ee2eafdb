#pragma once

#include <chrono>

namespace veyra::bench {

// This process's CPU time (user and system, all threads) against the wall clock.
class CpuMeter {
public:
    // Starts a measurement now.
    void start();
    // CPU time since start() as a percentage of one core over the same wall time.
    double shareOfOneCoreSinceStart() const;
    std::chrono::nanoseconds wallSinceStart() const;

    static std::chrono::nanoseconds processCpuTime();

private:
    std::chrono::nanoseconds m_cpuAtStart{0};
    std::chrono::steady_clock::time_point m_wallAtStart;
};

}  // namespace veyra::bench
