#pragma once

#include "platform/child_process.h"
#include "platform/system/line_splitter.h"

#include <QProcess>

namespace veyra {

// A child process on QProcess. On Linux the child is sent SIGTERM when this process dies, so
// the engine can never outlive the app, not even after a crash.
class QtChildProcess : public ChildProcess {
    Q_OBJECT
public:
    explicit QtChildProcess(QObject* parent = nullptr);
    ~QtChildProcess() override;

    QCoro::Task<> start(QString program, QStringList arguments) override;
    bool isRunning() const override;
    qint64 processId() const override;
    void terminate() override;
    void kill() override;
    QCoro::Task<std::optional<int>> waitForExit(std::chrono::milliseconds timeout) override;

    // Makes a child of this process end with it (Linux); does nothing elsewhere.
    static void bindLifetimeToParent(QProcess& process);

private:
    void readStdout();
    void readStderr();
    void onFinished(int exitCode, QProcess::ExitStatus status);

    QProcess m_process;
    LineSplitter m_stdout;
    LineSplitter m_stderr;
    std::optional<int> m_exitCode;
};

}  // namespace veyra
