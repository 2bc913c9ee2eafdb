#pragma once

#include <QCoroTask>
#include <QObject>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace veyra {

// A long-lived child process whose standard output and error arrive line by line (without the
// line break; a last line without a break is delivered when the stream closes).
class ChildProcess : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ChildProcess() override = default;

    // Starts the program. Throws AppError when it cannot be started.
    virtual QCoro::Task<> start(QString program, QStringList arguments) = 0;
    virtual bool isRunning() const = 0;
    virtual qint64 processId() const = 0;
    // Asks the process to end (SIGTERM on Unix).
    virtual void terminate() = 0;
    virtual void kill() = 0;
    // Completes with the exit code once the process has ended, or nothing after the time-out.
    virtual QCoro::Task<std::optional<int>> waitForExit(std::chrono::milliseconds timeout) = 0;

Q_SIGNALS:
    void stdoutLine(const QString& line);
    void stderrLine(const QString& line);
    // exitCode is meaningful when crashed is false.
    void exited(int exitCode, bool crashed);
};

struct ProcessResult {
    int exitCode = -1;
    bool crashed = false;
    QByteArray stdoutText;
    QByteArray stderrText;
};

// Creates child processes and runs short commands.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    virtual std::unique_ptr<ChildProcess> create() = 0;
    // Runs a short command to its end. Throws AppError when it cannot be started or does not end
    // within the time-out (it is then killed).
    virtual QCoro::Task<ProcessResult> run(QString program, QStringList arguments,
                                           std::chrono::milliseconds timeout) = 0;
};

}  // namespace veyra
