/*
 * Turns the runs collected for one program into the lists and medians that the report prints. Each
 * list accessor walks the stored results in the order they were added, so the lists line up run by
 * run. The median helper sorts its own copy of the values it is given.
 */
#include "probe_series.h"

#include <algorithm>

namespace veyra::bench {

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // For example, [4, 1, 3] sorts to [1, 3, 4] and gives 3, while [1, 2, 3, 4] gives (2 + 3) / 2
    // = 2.5.
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

QList<double> ProbeSeries::startMs() const {
    QList<double> values;
    for (const ProbeResult& run : m_runs) {
        // The fallback is decided run by run: only a run without a recorded map time contributes
        // its first-frame time.
        values.append(run.onScreenMs.value_or(run.firstFrameMs));
    }
    return values;
}

QList<double> ProbeSeries::firstFrameMs() const {
    QList<double> values;
    for (const ProbeResult& run : m_runs) {
        values.append(run.firstFrameMs);
    }
    return values;
}

std::optional<QList<double>> ProbeSeries::contentMs() const {
    QList<double> values;
    for (const ProbeResult& run : m_runs) {
        if (!run.contentMs) {
            return std::nullopt;
        }
        values.append(*run.contentMs);
    }
    return values;
}

double ProbeSeries::medianResidentMb() const {
    QList<double> values;
    for (const ProbeResult& run : m_runs) {
        values.append(static_cast<double>(run.residentKb) / 1024.0);
    }
    return median(values);
}

const ProbeResult& ProbeSeries::medianMemoryRun() const {
    QList<const ProbeResult*> runs;
    for (const ProbeResult& run : m_runs) {
        runs.append(&run);
    }
    std::sort(runs.begin(), runs.end(), [](const ProbeResult* a, const ProbeResult* b) {
        return a->residentKb < b->residentKb;
    });
    // With 4 runs the index is (4 - 1) / 2 = 1, the lower of the middle two; with 5 runs it is 2.
    return *runs[(runs.size() - 1) / 2];
}

bool ProbeSeries::mapped(const char* name) const {
    return std::any_of(m_runs.begin(), m_runs.end(),
                       [name](const ProbeResult& run) { return run.smaps.contains(name); });
}

}  // namespace veyra::bench
