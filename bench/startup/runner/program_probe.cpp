/*
 * Runs one program under the probe settings and turns its stdout lines and /proc files into a
 * ProbeResult. probeProgram takes a single monotonic start time and polls until the program
 * reports its first frame, and also until its window is mapped when a watcher is set. It then
 * sleeps until the sampling moment, reads VmRSS and smaps, collects any later "content" line and
 * stops the process. The helpers parse those lines and files, and every failure leaves as a
 * runtime_error that names the program.
 */
#include "program_probe.h"

#include "window_map_watcher.h"

#include <QFile>
#include <QProcess>

#include <stdexcept>
#include <thread>

namespace veyra::bench {

namespace {

using std::chrono::duration;
using std::chrono::nanoseconds;
using std::chrono::steady_clock;

std::runtime_error failure(const QString& program, const QString& what) {
    return std::runtime_error(QString(program + QStringLiteral(": ") + what).toStdString());
}

// Milliseconds from `started` to the monotonic time of the first "veyra-bench <event> <ns>"
// line in the output, if there is one.
std::optional<double> reportedMs(const QByteArray& output, const QByteArray& event,
                                 steady_clock::time_point started) {
    // For the event "shown", a line "veyra-bench shown 1500000000" with started at 1490000000 ns
    // yields 10.0 ms; the subtraction relies on the printed value coming from the same monotonic
    // clock that steady_clock reads.
    const QByteArray prefix = QByteArrayLiteral("veyra-bench ") + event + ' ';
    // The whole accumulated output is scanned again on every call, and the first matching line
    // with a number wins.
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith(prefix)) {
            bool ok = false;
            const qint64 ns = line.mid(prefix.size()).trimmed().toLongLong(&ok);
            if (ok) {
                const nanoseconds startNs = started.time_since_epoch();
                return static_cast<double>(ns - startNs.count()) / 1e6;
            }
        }
    }
    return std::nullopt;
}

QByteArray readProcFile(qint64 pid, const char* name) {
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A line "VmRSS:   12345 kB" gives 12345; without such a line, as with an empty read, it gives -1,
// which probeProgram treats as a failure.
qint64 residentKb(const QByteArray& status) {
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

// Asks the process to terminate first, and kills it only if it has not finished within 5 s.
void stop(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

}  // namespace

ProbeResult probeProgram(const QString& program, const ProbeSettings& settings,
                         const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(settings.environment);
    // Only stdout is read, and its marker lines are all the probe needs; stderr goes to the null
    // device.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setProgram(program);
    process.setArguments(arguments);

    // Taken before start, so the cost of spawning counts in every reported figure.
    const steady_clock::time_point started = steady_clock::now();
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(10000)) {
        throw failure(program, QStringLiteral("does not start: ") + process.errorString());
    }
    const qint64 pid = process.processId();

    ProbeResult result;
    QByteArray output;
    std::optional<double> firstFrameMs;
    std::optional<steady_clock::time_point> mapped;
    // Without a watcher, the first-frame line alone counts as shown.
    const auto shown = [&] { return firstFrameMs && (!settings.mapWatcher || mapped); };
    while (!shown()) {
        // The timeout counts from started, so the time spent starting the process is included.
        if (steady_clock::now() - started > settings.shownTimeout) {
            stop(process);
            throw failure(program, firstFrameMs ? QStringLiteral("never mapped its window")
                                                : QStringLiteral("never reported its first frame"));
        }
        if (process.state() == QProcess::NotRunning) {
            throw failure(program, QStringLiteral("exited before it was shown"));
        }
        // Both moments are taken where they happen; this loop only notices them.
        process.waitForReadyRead(50);
        output += process.readAllStandardOutput();
        firstFrameMs = reportedMs(output, "shown", started);
        if (settings.mapWatcher) {
            mapped = settings.mapWatcher->mappedAt(pid, started);
        }
    }
    result.firstFrameMs = *firstFrameMs;
    if (mapped) {
        result.onScreenMs = duration<double, std::milli>(*mapped - started).count();
    }

    // The sleep is relative to started: if showing took longer than sampleAfter, memory is read at
    // once.
    std::this_thread::sleep_until(started + settings.sampleAfter);
    if (process.state() == QProcess::NotRunning) {
        throw failure(program, QStringLiteral("exited before its memory was sampled"));
    }
    // VmRSS is read first and smaps right after, so the attribution describes nearly the same
    // moment as the RSS figure.
    result.residentKb = residentKb(readProcFile(pid, "status"));
    result.smaps = readProcFile(pid, "smaps");
    // What the program printed since it was shown is still in the pipe.
    while (process.waitForReadyRead(0)) {
    }
    output += process.readAllStandardOutput();
    // The content line may have arrived at any point up to now; if it never came, contentMs stays
    // empty.
    result.contentMs = reportedMs(output, "content", started);
    // The process is stopped before the read check, so a failed read does not leave it running.
    stop(process);
    if (result.residentKb < 0 || result.smaps.isEmpty()) {
        throw failure(program, QStringLiteral("its memory could not be read"));
    }
    return result;
}

}  // namespace veyra::bench
