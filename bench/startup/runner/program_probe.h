#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>

namespace veyra::bench {

struct ProbeSettings {
    QProcessEnvironment environment;
    std::chrono::milliseconds sampleAfter{3000};    // resident memory is read this long after start
    std::chrono::milliseconds shownTimeout{30000};  // a program that shows nothing by then fails
};

struct ProbeResult {
    double shownMs = 0;            // from starting the process to its first painted frame
    qint64 residentKb = 0;         // VmRSS at sampleAfter
    bool webEngineMapped = false;  // whether any QtWebEngine library was mapped at that moment
};

// Starts one program that prints "veyra-bench shown <monotonic ns>" on its first frame, waits
// for that line, samples its memory, then stops it. Throws std::runtime_error with a one-line
// reason when the program fails to start, exits early or never reports.
ProbeResult probeProgram(const QString& program, const ProbeSettings& settings,
                         const QStringList& arguments = {});

}  // namespace veyra::bench
