#pragma once

#include "platform/child_process.h"

#include <QList>
#include <QPointer>

#include <functional>

namespace veyra {

// A child process that the test drives: it records how it was started and what was asked of
// it ("start PROGRAM ARGS...", "terminate", "kill"), and emits output and its exit on command.
// Exits caused by terminate() and kill() arrive on the next turn of the event loop, as a real
// process's would.
class ScriptedChildProcess : public ChildProcess {
    Q_OBJECT
public:
    using ChildProcess::ChildProcess;

    QCoro::Task<> start(QString program, QStringList arguments) override;
    bool isRunning() const override { return m_running; }
    qint64 processId() const override { return m_running ? m_processId : 0; }
    void terminate() override;
    void kill() override;
    QCoro::Task<std::optional<int>> waitForExit(std::chrono::milliseconds timeout) override;

    void emitStdout(const QString& line);
    void emitStderr(const QString& line);
    // Ends the process now with this exit code, or as crashed.
    void exitWith(int exitCode);
    void crash();

    // What terminate() does: exit normally with exitCode (the default, code 0), or nothing.
    void setTerminateExitCode(std::optional<int> exitCode) { m_terminateExitCode = exitCode; }
    void setFailsToStart(bool fails) { m_failsToStart = fails; }
    void setProcessId(qint64 processId) { m_processId = processId; }
    // Runs right after each successful start.
    void setStartHandler(std::function<void(ScriptedChildProcess*)> handler) {
        m_startHandler = std::move(handler);
    }

    const QString& program() const { return m_program; }
    const QStringList& arguments() const { return m_arguments; }
    const QStringList& calls() const { return m_calls; }
    bool hasStarted() const { return m_started; }

private:
    void finish(int exitCode, bool crashed);

    std::function<void(ScriptedChildProcess*)> m_startHandler;
    QStringList m_calls;
    QString m_program;
    QStringList m_arguments;
    std::optional<int> m_terminateExitCode = 0;
    std::optional<int> m_exitCode;
    qint64 m_processId = 4242;
    bool m_failsToStart = false;
    bool m_started = false;
    bool m_running = false;
};

// Creates ScriptedChildProcess objects and answers run() from a handler. Each created process
// stays reachable through processes() while it lives; the start handler runs right after a
// process started, so a test can script its output.
class ScriptedProcessLauncher : public ProcessLauncher {
public:
    struct Run {
        QString program;
        QStringList arguments;
    };
    using RunHandler = std::function<ProcessResult(const QString&, const QStringList&)>;
    using StartHandler = std::function<void(ScriptedChildProcess*)>;

    std::unique_ptr<ChildProcess> create() override;
    // Answers from the run handler (exit code 0 and no output without one); a handler that
    // throws makes run() throw.
    QCoro::Task<ProcessResult> run(QString program, QStringList arguments,
                                   std::chrono::milliseconds timeout) override;

    void setRunHandler(RunHandler handler) { m_runHandler = std::move(handler); }
    void setStartHandler(StartHandler handler) { m_startHandler = std::move(handler); }
    // New processes fail to start while set.
    void setStartFailing(bool failing) { m_startFailing = failing; }

    const QList<Run>& runs() const { return m_runs; }
    // "PROGRAM ARG1 ARG2", one entry per run.
    QStringList runCommandLines() const;
    QList<ScriptedChildProcess*> processes() const;
    ScriptedChildProcess* lastProcess() const;

private:
    QList<Run> m_runs;
    QList<QPointer<ScriptedChildProcess>> m_processes;
    RunHandler m_runHandler;
    StartHandler m_startHandler;
    bool m_startFailing = false;
};

}  // namespace veyra
