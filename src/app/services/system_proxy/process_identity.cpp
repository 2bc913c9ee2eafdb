#include "services/system_proxy/process_identity.h"

#include <QFile>
#include <QStringBuilder>

#if defined(Q_OS_MACOS)
#include <libproc.h>
#include <sys/sysctl.h>

#include <array>
#endif

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

#if defined(Q_OS_LINUX)
// The start time is field 22 of /proc/PID/stat. The program name (field 2) is in parentheses
// and may itself hold spaces and parentheses, so the count starts after its last ')'.
std::optional<qint64> linuxStartTime(const QString& processDirectory) {
    QFile stat(processDirectory % u"/stat"_s);
    if (!stat.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray content = stat.readAll();
    const qsizetype nameEnd = content.lastIndexOf(')');
    if (nameEnd < 0) {
        return std::nullopt;
    }
    const QList<QByteArray> fields = content.mid(nameEnd + 1).simplified().split(' ');
    constexpr qsizetype kStartTimeAfterName = 22 - 3;  // fields[0] is field 3
    if (fields.size() <= kStartTimeAfterName) {
        return std::nullopt;
    }
    bool valid = false;
    const qint64 startTime = fields.at(kStartTimeAfterName).toLongLong(&valid);
    return valid ? std::optional<qint64>(startTime) : std::nullopt;
}

std::optional<ProcessIdentity> linuxIdentity(qint64 pid) {
    const QString processDirectory = u"/proc/"_s % QString::number(pid);
    // Unreadable for other users' processes and for ones that have ended.
    QString executable = QFile::symLinkTarget(processDirectory % u"/exe"_s);
    if (executable.isEmpty()) {
        return std::nullopt;
    }
    // An executable replaced on disk since the start shows as "path (deleted)"; it is still the
    // same process.
    if (executable.endsWith(u" (deleted)"_s)) {
        executable.chop(10);
    }
    const std::optional<qint64> startTime = linuxStartTime(processDirectory);
    if (!startTime) {
        return std::nullopt;
    }
    return ProcessIdentity{pid, executable, *startTime};
}
#endif

#if defined(Q_OS_MACOS)
std::optional<ProcessIdentity> macIdentity(qint64 pid) {
    std::array<char, PROC_PIDPATHINFO_MAXSIZE> path{};
    if (proc_pidpath(static_cast<int>(pid), path.data(), static_cast<uint32_t>(path.size())) <= 0) {
        return std::nullopt;
    }
    std::array<int, 4> query{CTL_KERN, KERN_PROC, KERN_PROC_PID, static_cast<int>(pid)};
    kinfo_proc info{};
    size_t size = sizeof(info);
    // A pid that is not in use answers with success and no data.
    if (sysctl(query.data(), static_cast<u_int>(query.size()), &info, &size, nullptr, 0) != 0 ||
        size == 0) {
        return std::nullopt;
    }
    const timeval started = info.kp_proc.p_starttime;
    const qint64 startTime = static_cast<qint64>(started.tv_sec) * 1000000 + started.tv_usec;
    return ProcessIdentity{pid, QString::fromUtf8(path.data()), startTime};
}
#endif

}  // namespace

std::optional<ProcessIdentity> ProcessIdentity::of(qint64 pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
#if defined(Q_OS_LINUX)
    return linuxIdentity(pid);
#elif defined(Q_OS_MACOS)
    return macIdentity(pid);
#else
    return std::nullopt;
#endif
}

}  // namespace veyra
