/*
 * Tests RotatingLogFile and installLogFile. With a 100-byte limit and three files, veyra.log is
 * shifted to .1 and .1 to .2 when it fills, and the oldest file is dropped. The second test shows
 * that once installLogFile has been called, Qt's info and warning output reaches veyra.log in the
 * chosen directory.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/system/log_file.h"

namespace veyra {
namespace {

QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(RotatingLogFileTest, KeepsThreeFilesOfAtMostTheLimitNewestFirst) {
    QTemporaryDir root;
    const QString directory = root.filePath(QStringLiteral("logs"));
    RotatingLogFile log(directory, 100, 3);
    // Each line is 20 bytes with its line break: five lines fill a file.
    for (int i = 0; i < 16; ++i) {
        log.write(QStringLiteral("line %1 ------------").arg(i, 2, 10, QLatin1Char('0')).left(19));
    }
    const QDir dir(directory);
    EXPECT_EQ(dir.entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("veyra.log"), QStringLiteral("veyra.log.1"),
                           QStringLiteral("veyra.log.2")}));
    for (const QString& name : dir.entryList(QDir::Files)) {
        EXPECT_LE(QFileInfo(dir.filePath(name)).size(), 100) << qPrintable(name);
    }
    EXPECT_TRUE(readAll(dir.filePath(QStringLiteral("veyra.log"))).startsWith(u"line 15"));
    EXPECT_TRUE(readAll(dir.filePath(QStringLiteral("veyra.log.1"))).startsWith(u"line 10"));
    EXPECT_TRUE(readAll(dir.filePath(QStringLiteral("veyra.log.2"))).startsWith(u"line 05"))
        << "lines 00-04 went with the oldest file";
    // Masking with the group and other read bits must leave nothing, so only the owner may read
    // the log.
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("veyra.log"))).permissions() &
                  (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions())
        << "only the user reads it";
}

TEST(RotatingLogFileTest, ConsoleLinesReachTheFileAsTheyAreMade) {
    QTemporaryDir root;
    const QString directory = root.filePath(QStringLiteral("logs"));
    // installLogFile sets the log directory for the whole process, and logDirectory() reports it
    // back.
    installLogFile(directory);
    EXPECT_EQ(logDirectory(), directory);
    qInfo().noquote() << QStringLiteral("[test] 一行中文");
    qWarning().noquote() << QStringLiteral("[test] a warning");
    // The file is read right after logging with no wait, so each line must already be written when
    // the call returns. In the file, the level word is preceded by a space and followed by the
    // message.
    const QString written = readAll(directory + QStringLiteral("/veyra.log"));
    EXPECT_TRUE(written.contains(QStringLiteral(" info [test] 一行中文\n"))) << qPrintable(written);
    EXPECT_TRUE(written.contains(QStringLiteral(" warning [test] a warning\n")));
}

}  // namespace
}  // namespace veyra
