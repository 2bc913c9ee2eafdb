#include "platform/system/qt_child_process.h"

#include "core/error.h"

#include <QCoroSignal>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#endif

namespace veyra {
namespace {

// Starts the program and waits until it has left the Starting state; true when it started (it
// may have ended again since). A start can fail inside start() already, so the failure is
// watched from before it.
QCoro::Task<bool> startProcess(QProcess& process, const QString& program,
                               const QStringList& arguments) {
    bool failedToStart = false;
    const auto watch = QObject::connect(&process, &QProcess::errorOccurred, &process,
                                        [&failedToStart](QProcess::ProcessError error) {
                                            if (error == QProcess::FailedToStart) {
                                                failedToStart = true;
                                            }
                                        });
    process.start(program, arguments, QIODevice::ReadOnly);
    while (process.state() == QProcess::Starting) {
        co_await qCoro(&process, &QProcess::stateChanged);
    }
    QObject::disconnect(watch);
    co_return !failedToStart;
}

}  // namespace

QtChildProcess::QtChildProcess(QObject* parent) : ChildProcess(parent) {
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    bindLifetimeToParent(m_process);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, this,
                     &QtChildProcess::readStdout);
    QObject::connect(&m_process, &QProcess::readyReadStandardError, this,
                     &QtChildProcess::readStderr);
    QObject::connect(&m_process, &QProcess::finished, this, &QtChildProcess::onFinished);
}

QtChildProcess::~QtChildProcess() {
    // QProcess would kill and then wait for the child; after SIGKILL that wait is immediate.
    // Nothing is reported from here any more.
    QObject::disconnect(&m_process, nullptr, this, nullptr);
}

QCoro::Task<> QtChildProcess::start(QString program, QStringList arguments) {
    if (m_process.state() != QProcess::NotRunning) {
        throw AppError(u"程序已在运行：" % program);
    }
    m_exitCode.reset();
    m_stdout = LineSplitter();
    m_stderr = LineSplitter();
    if (!co_await startProcess(m_process, program, arguments)) {
        throw AppError(u"无法启动程序：" % program);
    }
}

bool QtChildProcess::isRunning() const {
    return m_process.state() != QProcess::NotRunning;
}

qint64 QtChildProcess::processId() const {
    return m_process.processId();
}

void QtChildProcess::terminate() {
    m_process.terminate();
}

void QtChildProcess::kill() {
    m_process.kill();
}

QCoro::Task<std::optional<int>> QtChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (!isRunning()) {
        co_return m_exitCode;
    }
    const auto exited = co_await qCoro(this, &ChildProcess::exited, timeout);
    if (!exited) {
        co_return std::nullopt;
    }
    co_return std::get<0>(*exited);
}

void QtChildProcess::bindLifetimeToParent(QProcess& process) {
#ifdef Q_OS_LINUX
    const pid_t parent = getpid();
    process.setChildProcessModifier([parent] {
        // Runs in the child between fork and exec: only async-signal-safe calls here.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // The parent may already have died before the request took effect.
        if (getppid() != parent) {
            _exit(1);
        }
    });
#else
    Q_UNUSED(process);
#endif
}

void QtChildProcess::readStdout() {
    const QStringList lines = m_stdout.feed(m_process.readAllStandardOutput());
    for (const QString& line : lines) {
        Q_EMIT stdoutLine(line);
    }
}

void QtChildProcess::readStderr() {
    const QStringList lines = m_stderr.feed(m_process.readAllStandardError());
    for (const QString& line : lines) {
        Q_EMIT stderrLine(line);
    }
}

void QtChildProcess::onFinished(int exitCode, QProcess::ExitStatus status) {
    readStdout();
    readStderr();
    for (const QString& line : m_stdout.finish()) {
        Q_EMIT stdoutLine(line);
    }
    for (const QString& line : m_stderr.finish()) {
        Q_EMIT stderrLine(line);
    }
    m_exitCode = exitCode;
    Q_EMIT exited(exitCode, status == QProcess::CrashExit);
}

std::unique_ptr<ChildProcess> QtProcessLauncher::create() {
    return std::make_unique<QtChildProcess>();
}

QCoro::Task<ProcessResult> QtProcessLauncher::run(QString program, QStringList arguments,
                                                  std::chrono::milliseconds timeout) {
    QProcess process;
    QtChildProcess::bindLifetimeToParent(process);
    if (!co_await startProcess(process, program, arguments)) {
        throw AppError(u"无法启动程序：" % program);
    }
    // Signals resume a waiting coroutine only on a later turn of the event loop, so a command
    // that has already ended is recognised by its state rather than by waiting for finished.
    if (process.state() != QProcess::NotRunning &&
        !co_await qCoro(&process, &QProcess::finished, timeout)) {
        process.kill();
        if (process.state() != QProcess::NotRunning) {
            co_await qCoro(&process, &QProcess::finished, std::chrono::seconds(5));
        }
        throw AppError(u"程序运行超时：" % program);
    }
    ProcessResult result;
    result.exitCode = process.exitCode();
    result.crashed = process.exitStatus() == QProcess::CrashExit;
    result.stdoutText = process.readAllStandardOutput();
    result.stderrText = process.readAllStandardError();
    co_return result;
}

}  // namespace veyra
