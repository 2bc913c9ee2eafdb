#include "services/system_proxy/stale_engine.h"

#include "platform/child_process.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QFile>
#include <QFileInfo>

#include <csignal>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr std::chrono::milliseconds kEndWait{3000};
constexpr std::chrono::milliseconds kPollInterval{100};

bool isEngineName(QString programPath) {
    // A replaced executable shows as "path (deleted)".
    programPath.remove(u" (deleted)"_s);
    return QFileInfo(programPath).fileName() == QLatin1String("sing-box");
}

#if defined(Q_OS_LINUX)
bool linuxRunsSingBox(qint64 pid) {
    const QString processDirectory = u"/proc/"_s % QString::number(pid);
    const QString executable = QFile::symLinkTarget(processDirectory % u"/exe"_s);
    if (!executable.isEmpty()) {
        return isEngineName(executable);
    }
    // The executable link is hidden for other users' processes; a zombie has no command line.
    QFile commandLine(processDirectory % u"/cmdline"_s);
    if (!commandLine.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray program = commandLine.readAll().split('\0').constFirst();
    return !program.isEmpty() && isEngineName(QString::fromLocal8Bit(program));
}
#endif

bool isPlausibleOtherPid(qint64 pid) {
    // kill() treats 0 and negative numbers as process groups; 1 is init. Never go near those,
    // nor this process.
    return pid > 1 && pid != QCoreApplication::applicationPid();
}

}  // namespace

QCoro::Task<bool> StaleEngine::runsSingBox(ProcessLauncher& launcher, qint64 pid) {
    if (!isPlausibleOtherPid(pid)) {
        co_return false;
    }
#if defined(Q_OS_LINUX)
    Q_UNUSED(launcher);
    co_return linuxRunsSingBox(pid);
#elif defined(Q_OS_MACOS)
    try {
        const QStringList arguments{u"-p"_s, QString::number(pid), u"-o"_s, u"comm="_s};
        const ProcessResult result =
            co_await launcher.run(u"/bin/ps"_s, arguments, std::chrono::seconds(5));
        const QString program = QString::fromLocal8Bit(result.stdoutText).trimmed();
        co_return result.exitCode == 0 && !program.isEmpty() && isEngineName(program);
    } catch (const std::exception&) {
        co_return false;
    }
#else
    Q_UNUSED(launcher);
    co_return false;
#endif
}

QCoro::Task<bool> StaleEngine::end(ProcessLauncher& launcher, qint64 pid) {
    const bool isEngine = co_await runsSingBox(launcher, pid);
    if (!isEngine) {
        co_return false;
    }
    ::kill(static_cast<pid_t>(pid), SIGTERM);
    for (auto waited = std::chrono::milliseconds(0); waited < kEndWait; waited += kPollInterval) {
        co_await QCoro::sleepFor(kPollInterval);
        const bool stillRunning = co_await runsSingBox(launcher, pid);
        if (!stillRunning) {
            co_return true;
        }
    }
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    co_return true;
}

}  // namespace veyra
