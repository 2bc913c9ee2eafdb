#pragma once

#include <QFile>
#include <QMutex>
#include <QString>

namespace veyra {

// The app's console lines, kept in <directory>/veyra.log for people to send to support. A file
// that would grow past maxBytes is moved aside (veyra.log.1, the older one to veyra.log.2) and
// a new one begun, so at most `kept` files exist. Lines are written as they come, each flushed,
// so a crash keeps everything before it. Safe to call from any thread.
//
// It holds only what the console shows, and the console never shows a token, key, password,
// decrypted byte or visited address: those rules are kept where the lines are made.
class RotatingLogFile {
public:
    static constexpr qint64 kDefaultMaxBytes = 1024 * 1024;
    static constexpr int kDefaultKept = 3;

    explicit RotatingLogFile(QString directory, qint64 maxBytes = kDefaultMaxBytes,
                             int kept = kDefaultKept);

    void write(const QString& line);
    QString directory() const { return m_directory; }
    QString currentPath() const;

private:
    void rotate();
    bool open();

    QString m_directory;
    qint64 m_maxBytes;
    int m_kept;
    QMutex m_mutex;
    QFile m_file;
};

// Sends every later console line also to a log file in directory (logs/ of the app's data
// directory in the app). The console keeps getting them as before.
void installLogFile(const QString& directory);
// The directory given to installLogFile, empty before.
QString logDirectory();

}  // namespace veyra
