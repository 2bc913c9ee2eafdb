#include "standin_process.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace veyra::test {

QString withoutColourCodes(const QString& line) {
    static const QRegularExpression kColour(QStringLiteral("\x1b\\[[0-9;]*m"));
    return QString(line).remove(kColour);
}

StandinProcess::StandinProcess() : m_environment(QProcessEnvironment::systemEnvironment()) {
    m_environment.remove(QStringLiteral("VEYRA_STANDIN_FAULT"));
    m_environment.remove(QStringLiteral("VEYRA_STANDIN_ARGS_LOG"));
    // Log lines are on standard error; standard output is read apart so nothing mixes.
    QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                     [this] { collect(); });
}

StandinProcess::~StandinProcess() {
    if (isRunning()) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void StandinProcess::setEnvironment(const QString& name, const QString& value) {
    m_environment.insert(name, value);
}

QString StandinProcess::documentPath() const {
    return m_dir.filePath(QStringLiteral("engine.json"));
}

QString StandinProcess::tempPath(const QString& name) const {
    return m_dir.filePath(name);
}

void StandinProcess::start(const QByteArray& document, const QString& command) {
    QFile file(documentPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(document) < 0) {
        ADD_FAILURE() << "cannot write the document";
        return;
    }
    file.close();
    m_process.setProcessEnvironment(m_environment);
    m_process.start(QStringLiteral(VEYRA_ENGINE_STANDIN_PATH),
                    {command, QStringLiteral("-c"), documentPath()});
    if (!m_process.waitForStarted(20000)) {
        ADD_FAILURE() << "the stand-in did not start: " << m_process.errorString().toStdString();
    }
}

int StandinProcess::runToEnd(const QByteArray& document, const QString& command) {
    start(document, command);
    if (!waitForExit()) {
        ADD_FAILURE() << "the stand-in did not end";
        return -1;
    }
    return exitCode();
}

void StandinProcess::collect() {
    m_partial += m_process.readAllStandardError();
    qsizetype end = m_partial.indexOf('\n');
    while (end >= 0) {
        m_rawLines.append(QString::fromUtf8(m_partial.left(end)));
        m_lines.append(withoutColourCodes(m_rawLines.last()));
        m_partial.remove(0, end + 1);
        end = m_partial.indexOf('\n');
    }
}

QStringList StandinProcess::lines() {
    collect();
    return m_lines;
}

QStringList StandinProcess::rawLines() {
    collect();
    return m_rawLines;
}

QString StandinProcess::waitForLine(const QString& text, int timeoutMs) {
    QString found;
    // An empty result tells the caller it timed out.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            for (const QString& line : lines()) {
                if (line.contains(text)) {
                    found = line;
                    return true;
                }
            }
            return false;
        },
        timeoutMs));
    return found;
}

bool StandinProcess::waitForExit(int timeoutMs) {
    const bool ended = QTest::qWaitFor([this] { return !isRunning(); }, timeoutMs);
    collect();
    return ended;
}

void StandinProcess::sendSignal(int signal) {
    ::kill(static_cast<pid_t>(m_process.processId()), signal);
}

quint16 StandinProcess::portFromLine(const QString& text) {
    const QString line = waitForLine(text);
    return static_cast<quint16>(line.section(u':', -1).toUInt());
}

}  // namespace veyra::test
