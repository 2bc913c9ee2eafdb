#include "program_probe.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>

#include <stdexcept>
#include <thread>

namespace veyra::bench {

namespace {

using std::chrono::nanoseconds;
using std::chrono::steady_clock;

const QByteArray kShownPrefix = QByteArrayLiteral("veyra-bench shown ");

std::runtime_error failure(const QString& program, const QString& what) {
    return std::runtime_error(QString(program + QStringLiteral(": ") + what).toStdString());
}

// The monotonic time the program reported, or -1 when the output has no such line (yet).
qint64 reportedShownNs(QByteArray& pending, QProcess& process) {
    pending += process.readAllStandardOutput();
    for (const QByteArray& line : pending.split('\n')) {
        if (line.startsWith(kShownPrefix)) {
            bool ok = false;
            const qint64 value = line.mid(kShownPrefix.size()).trimmed().toLongLong(&ok);
            if (ok) {
                return value;
            }
        }
    }
    return -1;
}

qint64 residentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
        }
    }
    return -1;
}

bool webEngineMapped(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngine");
}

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
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setProgram(program);
    process.setArguments(arguments);

    const steady_clock::time_point started = steady_clock::now();
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(10000)) {
        throw failure(program, QStringLiteral("does not start: ") + process.errorString());
    }

    ProbeResult result;
    QByteArray pending;
    qint64 shownNs = -1;
    while (shownNs < 0) {
        if (steady_clock::now() - started > settings.shownTimeout) {
            stop(process);
            throw failure(program, QStringLiteral("never reported its first frame"));
        }
        if (process.state() == QProcess::NotRunning) {
            throw failure(program, QStringLiteral("exited before its first frame"));
        }
        process.waitForReadyRead(100);
        shownNs = reportedShownNs(pending, process);
    }
    const nanoseconds startNs = started.time_since_epoch();
    result.shownMs = static_cast<double>(shownNs - startNs.count()) / 1e6;

    const auto sampleAt = started + settings.sampleAfter;
    std::this_thread::sleep_until(sampleAt);
    if (process.state() == QProcess::NotRunning) {
        throw failure(program, QStringLiteral("exited before its memory was sampled"));
    }
    result.residentKb = residentKb(process.processId());
    result.webEngineMapped = webEngineMapped(process.processId());
    stop(process);
    if (result.residentKb < 0) {
        throw failure(program, QStringLiteral("its memory could not be read"));
    }
    return result;
}

}  // namespace veyra::bench
