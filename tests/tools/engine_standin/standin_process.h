#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace veyra::test {

// The built engine stand-in as a child process: writes its document, starts it with chosen
// faults and collects its log lines with colour codes removed.
class StandinProcess {
public:
    StandinProcess();
    ~StandinProcess();

    void setEnvironment(const QString& name, const QString& value);
    QString documentPath() const;
    QString tempPath(const QString& name) const;

    // Starts "sing-box COMMAND -c DOCUMENT" on the given document text.
    void start(const QByteArray& document, const QString& command = QStringLiteral("run"));
    // Runs to the end (short commands such as "check" or a rejected document).
    int runToEnd(const QByteArray& document, const QString& command = QStringLiteral("run"));

    QStringList lines();
    // The same lines as printed, colour codes included.
    QStringList rawLines();
    // Waits until some line contains the text; returns that line or an empty string.
    QString waitForLine(const QString& text, int timeoutMs = 20000);
    bool waitForExit(int timeoutMs = 20000);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    qint64 pid() const { return m_process.processId(); }
    void sendSignal(int signal);

    // The port from "... at HOST:PORT" at the end of the first line containing the text.
    quint16 portFromLine(const QString& text);

private:
    void collect();

    QTemporaryDir m_dir;
    QProcessEnvironment m_environment;
    QProcess m_process;
    QByteArray m_partial;
    QStringList m_lines;
    QStringList m_rawLines;
};

// Everything after a colour-code removal, as a client would see it.
QString withoutColourCodes(const QString& line);

}  // namespace veyra::test
