#pragma once

#include "probe_series.h"

namespace veyra::bench {

inline constexpr double kStartTarget = 1.3;    // veyra / minimal window, start
inline constexpr double kMemoryTarget = 1.25;  // veyra / minimal + text + https, resident memory

struct StartupComparison {
    const ProbeSeries& minimal;  // the minimal window: the start baseline
    const ProbeSeries& floor;    // minimal + text + https: the memory baseline
    const ProbeSeries& veyra;
    bool startIsOnScreen = false;  // start measured to the mapped window, not to the first frame
    bool enforceStart = true;      // false: the start ratio is printed but not held to its target
};

// Prints the figures, the ratios against their targets, the libraries of note and where veyra's
// resident memory differs from the floor's. Returns whether every enforced target is met and
// QtWebEngine stayed unloaded.
bool printStartupReport(const StartupComparison& comparison);

}  // namespace veyra::bench
