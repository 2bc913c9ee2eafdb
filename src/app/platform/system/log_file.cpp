/*
 * Keeps a process-wide rotating log file and a Qt message handler that copies each message into it
 * before passing it on. installLogFile() creates the file object in a function-local static and
 * installs handleMessage, remembering the earlier handler so console output continues.
 * RotatingLogFile::write serialises callers on a mutex, opens the file lazily, and rotates before
 * any line that would push the file past its limit.
 */
#include "platform/system/log_file.h"

#include <QDateTime>
#include <QDir>
#include <QMutexLocker>

#include <cstdio>
#include <memory>

namespace veyra {

namespace {

QString fileName(int generation) {
    return generation == 0 ? QStringLiteral("veyra.log")
                           : QStringLiteral("veyra.log.%1").arg(generation);
}

std::unique_ptr<RotatingLogFile>& installedLog() {
    static std::unique_ptr<RotatingLogFile> log;
    return log;
}

QtMessageHandler& consoleHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

const char* levelName(QtMsgType type) {
    switch (type) {
        case QtDebugMsg:
            return "debug";
        case QtInfoMsg:
            return "info";
        case QtWarningMsg:
            return "warning";
        case QtCriticalMsg:
            return "critical";
        case QtFatalMsg:
            return "fatal";
    }
    // Reached only for a value outside the enumerators listed above.
    return "info";
}

// Each file line holds a millisecond timestamp, the level name and the message, separated by
// single spaces; with no earlier handler, the default format goes to stderr.
void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (const std::unique_ptr<RotatingLogFile>& log = installedLog()) {
        log->write(QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') +
                   QLatin1String(levelName(type)) + QLatin1Char(' ') + message);
    }
    if (QtMessageHandler console = consoleHandler()) {
        console(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
}

}  // namespace

RotatingLogFile::RotatingLogFile(QString directory, qint64 maxBytes, int kept)
    : m_directory(std::move(directory)), m_maxBytes(maxBytes), m_kept(std::max(1, kept)) {}

QString RotatingLogFile::currentPath() const {
    return QDir(m_directory).filePath(fileName(0));
}

void RotatingLogFile::write(const QString& line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    QMutexLocker lock(&m_mutex);
    if (!m_file.isOpen() && !open()) {
        return;
    }
    // An empty file always takes the line, so one line longer than maxBytes is still written;
    // example: with maxBytes 100 and size 90, a 20-byte line makes 110, so the file rotates first.
    if (m_file.size() > 0 && m_file.size() + bytes.size() > m_maxBytes) {
        rotate();
        if (!open()) {
            return;
        }
    }
    m_file.write(bytes);
    m_file.flush();
}

bool RotatingLogFile::open() {
    if (!QDir().mkpath(m_directory)) {
        return false;
    }
    m_file.setFileName(currentPath());
    // Only the user may read what the app logs.
    const bool opened = m_file.open(QIODevice::WriteOnly | QIODevice::Append);
    if (opened) {
        // Permissions are narrowed on every open, which also covers a file left by an earlier run.
        m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return opened;
}

void RotatingLogFile::rotate() {
    m_file.close();
    QDir directory(m_directory);
    // With kept 3, veyra.log.2 is deleted, then .1 becomes .2 and veyra.log becomes .1, oldest
    // first so no rename lands on a file still needed; rename failures are ignored.
    directory.remove(fileName(m_kept - 1));
    for (int generation = m_kept - 2; generation >= 0; --generation) {
        directory.rename(fileName(generation), fileName(generation + 1));
    }
}

void installLogFile(const QString& directory) {
    installedLog() = std::make_unique<RotatingLogFile>(directory);
    QtMessageHandler previous = qInstallMessageHandler(handleMessage);
    // Comparing with handleMessage stops a second install from saving itself as the console
    // handler, which would make it call itself endlessly.
    if (previous != handleMessage) {
        consoleHandler() = previous;
    }
}

QString logDirectory() {
    const std::unique_ptr<RotatingLogFile>& log = installedLog();
    return log ? log->directory() : QString();
}

}  // namespace veyra
