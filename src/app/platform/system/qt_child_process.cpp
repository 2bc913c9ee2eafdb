/*
 * Runs one child program at a time through a QProcess and turns its output into line signals and
 * its end into an exited signal. The constructor connects the QProcess's output and finished
 * signals to readStdout, readStderr and onFinished. start() resets both line splitters and the
 * stored exit code before each launch. onFinished drains the remaining output, flushes partial
 * lines and records the exit code before it emits exited, so all output lines come before exited.
 * waitForExit returns the stored code at once, or awaits exited with a time-out.
 */
#include "platform/system/qt_child_process.h"

#include "core/error.h"
#include "platform/system/process_start.h"

#include <QCoroSignal>

#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#endif

namespace veyra {
QtChildProcess::QtChildProcess(QObject* parent) : ChildProcess(parent) {
    // Separate channels keep stdout and stderr apart, so each one has its own splitter and its own
    // signal.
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
    // Cleared before launch, so an exit code from an earlier run is never reported for this one,
    // and a failed start leaves no code to return.
    m_exitCode.reset();
    m_stdout = LineSplitter();
    m_stderr = LineSplitter();
    const bool started = co_await startProcess(m_process, program, arguments);
    if (!started) {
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
    // When nothing is running, this returns the last recorded code, which is empty before any run
    // has finished.
    if (!isRunning()) {
        // A copy: QCoro's co_return moves from the lvalue it is given.
        co_return std::optional<int>(m_exitCode);
    }
    // This resumes on the next exited emission or when the time-out passes; an empty result means
    // the time-out passed.
    const auto exited = co_await qCoro(this, &ChildProcess::exited, timeout);
    if (!exited) {
        co_return std::nullopt;
    }
    // Only the exit code is returned; the crash flag carried by exited is dropped here.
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
            // _exit rather than exit, so no atexit handlers or stdio flushing run in the forked
            // copy.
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
    // Output still buffered is read first, then finish() releases any last line that has no
    // trailing newline, so every line arrives before exited.
    readStdout();
    readStderr();
    for (const QString& line : m_stdout.finish()) {
        Q_EMIT stdoutLine(line);
    }
    for (const QString& line : m_stderr.finish()) {
        Q_EMIT stderrLine(line);
    }
    // Stored before the signal is emitted, so code that reacts to exited by calling waitForExit
    // already finds the code.
    m_exitCode = exitCode;
    Q_EMIT exited(exitCode, status == QProcess::CrashExit);
}

}  // namespace veyra
