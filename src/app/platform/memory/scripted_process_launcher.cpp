/*
 * Implements the scripted child process and its launcher. start() logs, may throw, then marks the
 * process running and calls the start handler. terminate() and kill() schedule the exit on a
 * zero-delay timer, while exitWith() and crash() exit at once. Every exit goes through finish(),
 * which stores the code and emits exited, the signal waitForExit() awaits. The launcher copies its
 * start-failing flag and start handler into each process when it creates it.
 */
#include "platform/memory/scripted_process_launcher.h"

#include "core/error.h"

#include <QCoroSignal>
#include <QTimer>

namespace veyra {

QCoro::Task<> ScriptedChildProcess::start(QString program, QStringList arguments) {
    // trimmed() drops the trailing space left by an empty argument list: "git" with no arguments
    // logs "start git".
    m_calls.append(
        QStringList{QStringLiteral("start"), program, arguments.join(u' ')}.join(u' ').trimmed());
    m_program = program;
    m_arguments = arguments;
    // On failure the call and the program are already recorded, but the started and running flags
    // keep their earlier values.
    if (m_failsToStart) {
        throw AppError(u"无法启动程序：" % program);
    }
    m_started = true;
    m_running = true;
    // A restarted process carries no exit code from its previous run.
    m_exitCode.reset();
    if (m_startHandler) {
        // The handler runs synchronously inside start(), so signals it emits at once fire before
        // start() completes.
        m_startHandler(this);
    }
    co_return;
}

void ScriptedChildProcess::terminate() {
    m_calls.append(QStringLiteral("terminate"));
    // A null terminate exit code makes terminate() a logged no-op, as does calling it on a stopped
    // process.
    if (!m_running || !m_terminateExitCode) {
        return;
    }
    const int exitCode = *m_terminateExitCode;
    // The timer's context is this, so the lambda does not run if the process is deleted first. The
    // running check skips it if the process exited in the meantime, which prevents a second exited
    // signal.
    QTimer::singleShot(0, this, [this, exitCode] {
        if (m_running) {
            finish(exitCode, false);
        }
    });
}

void ScriptedChildProcess::kill() {
    m_calls.append(QStringLiteral("kill"));
    if (!m_running) {
        return;
    }
    QTimer::singleShot(0, this, [this] {
        if (m_running) {
            // A kill always ends as crashed with exit code 9.
            finish(9, true);
        }
    });
}

QCoro::Task<std::optional<int>> ScriptedChildProcess::waitForExit(
    std::chrono::milliseconds timeout) {
    if (!m_running) {
        // A copy: QCoro's co_return moves from the lvalue it is given.
        co_return std::optional<int>(m_exitCode);
    }
    // With a time-out, qCoro yields an empty optional if exited does not arrive in time. Otherwise
    // it yields the signal's arguments, and the exit code is returned even for a crash.
    const auto exited = co_await qCoro(this, &ChildProcess::exited, timeout);
    if (!exited) {
        co_return std::nullopt;
    }
    co_return std::get<0>(*exited);
}

void ScriptedChildProcess::emitStdout(const QString& line) {
    Q_EMIT stdoutLine(line);
}

void ScriptedChildProcess::emitStderr(const QString& line) {
    Q_EMIT stderrLine(line);
}

void ScriptedChildProcess::exitWith(int exitCode) {
    finish(exitCode, false);
}

void ScriptedChildProcess::crash() {
    // A crash always reports exit code 11.
    finish(11, true);
}

void ScriptedChildProcess::finish(int exitCode, bool crashed) {
    // The flags are updated before the signal, so slots and waiters already see the process as
    // stopped with its code.
    m_running = false;
    m_exitCode = exitCode;
    Q_EMIT exited(exitCode, crashed);
}

std::unique_ptr<ChildProcess> ScriptedProcessLauncher::create() {
    auto process = std::make_unique<ScriptedChildProcess>();
    // These are copied now, so later launcher changes do not reach processes that already exist.
    process->setFailsToStart(m_startFailing);
    process->setStartHandler(m_startHandler);
    // Held as a QPointer, so processes() omits processes that have since been deleted.
    m_processes.append(process.get());
    return process;
}

QCoro::Task<ProcessResult> ScriptedProcessLauncher::run(QString program, QStringList arguments,
                                                        std::chrono::milliseconds) {
    // Recorded before the handler runs, so a run whose handler throws is still listed; the
    // time-out is ignored.
    m_runs.append(Run{program, arguments});
    if (!m_runHandler) {
        // Without a handler, every run reports exit code 0 and no output.
        co_return ProcessResult{0, false, {}, {}};
    }
    co_return m_runHandler(program, arguments);
}

QStringList ScriptedProcessLauncher::runCommandLines() const {
    QStringList lines;
    for (const Run& run : m_runs) {
        // Joined with single spaces and no quoting, so an argument that contains spaces cannot be
        // told apart from two arguments.
        lines.append((QStringList{run.program} + run.arguments).join(u' '));
    }
    return lines;
}

QList<ScriptedChildProcess*> ScriptedProcessLauncher::processes() const {
    QList<ScriptedChildProcess*> alive;
    for (const auto& process : m_processes) {
        if (process) {
            alive.append(process.data());
        }
    }
    return alive;
}

ScriptedChildProcess* ScriptedProcessLauncher::lastProcess() const {
    if (m_processes.isEmpty()) {
        return nullptr;
    }
    // Null when the newest process has been deleted, even if older ones live.
    return m_processes.last().data();
}

}  // namespace veyra
