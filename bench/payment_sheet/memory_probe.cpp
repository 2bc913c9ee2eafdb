/*
 * Reads memory figures from Linux /proc: this process's VmRSS, its resident size per mapping from
 * smaps, and the summed VmRSS of descendant processes whose command name starts with QtWebEngine.
 * Descendants are found by reading every process's parent from its stat file and walking breadth
 * first down from this process.
 */
#include "memory_probe.h"

#include "smaps_attribution.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace veyra::bench {

namespace {

QByteArray readProcFile(const QString& path) {
    QFile file(path);
    // An unreadable file, such as one for a process that has already exited, gives an empty array,
    // which the parsers below turn into 0.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint64 residentKbOf(qint64 pid) {
    const QByteArray status = readProcFile(QStringLiteral("/proc/%1/status").arg(pid));
    for (const QByteArray& line : status.split('\n')) {
        if (line.startsWith("VmRSS:")) {
            // For "VmRSS:   51200 kB", the text after the 6-character label is trimmed and its
            // first space-separated token, 51200, is the size in kB.
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
        }
    }
    return 0;
}

qint64 parentOf(qint64 pid) {
    // "PID (name) STATE PPID ...": the name may hold spaces, so read after its closing bracket.
    const QByteArray stat = readProcFile(QStringLiteral("/proc/%1/stat").arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) {
        return 0;
    }
    // close + 2 skips ") ", leaving "STATE PPID ...", so field 1 is the parent PID.
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

// Every process below root (the engine's zygote forks its renderers from itself).
QList<qint64> descendantsOf(qint64 root) {
    QMap<qint64, qint64> parents;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Only numeric directory names are processes; entries such as "self" are skipped.
        if (number) {
            parents.insert(pid, parentOf(pid));
        }
    }
    QList<qint64> found;
    QList<qint64> frontier{root};
    // Each step scans the whole parent map, so the cost is the number of processes times the
    // number of descendants plus one.
    while (!frontier.isEmpty()) {
        const qint64 parent = frontier.takeFirst();
        for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
            if (it.value() == parent) {
                found.append(it.key());
                frontier.append(it.key());
            }
        }
    }
    return found;
}

}  // namespace

MemoryReading readMemory() {
    MemoryReading reading;
    const qint64 self = getpid();
    reading.residentKb = residentKbOf(self);
    reading.byMapping = residentKbByMapping(readProcFile(QStringLiteral("/proc/self/smaps")));
    for (const qint64 child : descendantsOf(self)) {
        // The engine's helpers only, not the demo backend this benchmark also runs.
        const QByteArray name = readProcFile(QStringLiteral("/proc/%1/comm").arg(child)).trimmed();
        // Matching on the command name excludes every other descendant, such as the demo backend
        // process.
        if (!name.startsWith("QtWebEngine")) {
            continue;
        }
        reading.childrenResidentKb += residentKbOf(child);
        ++reading.childCount;
    }
    return reading;
}

}  // namespace veyra::bench
