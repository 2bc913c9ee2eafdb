#pragma once

#include "program_probe.h"

#include <QList>

#include <optional>

namespace veyra::bench {

// The runs of one program, and the figures the report compares.
class ProbeSeries {
public:
    void add(ProbeResult result) { m_runs.append(std::move(result)); }

    // The start figure: to the window on screen when that was measured, else to the first frame.
    QList<double> startMs() const;
    QList<double> firstFrameMs() const;
    // Only when every run reported it.
    std::optional<QList<double>> contentMs() const;
    double medianResidentMb() const;
    // The run whose resident memory is the median (the lower one of the middle two).
    const ProbeResult& medianMemoryRun() const;
    // Whether a library whose file name contains `name` was mapped in any run.
    bool mapped(const char* name) const;

private:
    QList<ProbeResult> m_runs;
};

double median(QList<double> values);

}  // namespace veyra::bench
