#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace veyra::bench {

class WindowMapWatcher;

struct ProbeSettings {
    QProcessEnvironment environment;
    std::chrono::milliseconds sampleAfter{3000};    // resident memory is read this long after start
    std::chrono::milliseconds shownTimeout{30000};  // a program that shows nothing by then fails
    // On an X display: where the moment the program's window is mapped is taken from.
    const WindowMapWatcher* mapWatcher = nullptr;
};

struct ProbeResult {
    double firstFrameMs = 0;           // from spawning the process to its first painted frame
    std::optional<double> onScreenMs;  // to the X server mapping its window (with mapWatcher)
    std::optional<double> contentMs;   // to the first paint of a widget inside the window
    qint64 residentKb = 0;             // VmRSS at sampleAfter
    QByteArray smaps;                  // /proc/PID/smaps read right after VmRSS
};

// Starts one program that prints "veyra-bench shown <monotonic ns>" on its first frame (and
// "veyra-bench content <ns>" when its content first paints), waits for that line and, with a
// map watcher, for its window to be mapped; samples its memory, then stops it. Throws
// std::runtime_error with a one-line reason when the program fails to start, exits early or
// never shows.
ProbeResult probeProgram(const QString& program, const ProbeSettings& settings,
                         const QStringList& arguments = {});

}  // namespace veyra::bench
