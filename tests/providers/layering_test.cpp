// The engine, panel and session code sit below the providers and the screens: none of their
// files may include a header from those layers, or the vocabulary drifts upward again.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace veyra {
namespace {

const QStringList kLowerDirs = {QStringLiteral("auth"), QStringLiteral("panel"),
                                QStringLiteral("services")};
const QStringList kUpperDirs = {QStringLiteral("providers"), QStringLiteral("startup"),
                                QStringLiteral("pages"), QStringLiteral("components")};

// "file:line: header" for every project include of a lower directory that names an upper one.
QStringList upwardIncludes(const QString& lowerDir) {
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*"([^"/]+)/)"));
    QStringList found;
    const QString root = QStringLiteral(VEYRA_SOURCE_DIR "/src/app/");
    QDirIterator files(root + lowerDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << path.toStdString();
        int lineNumber = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++lineNumber;
            const QRegularExpressionMatch match = include.match(line);
            if (match.hasMatch() && kUpperDirs.contains(match.captured(1))) {
                found.append(path.mid(root.size()) + u':' + QString::number(lineNumber) +
                             QStringLiteral(": ") + line.trimmed());
            }
        }
    }
    return found;
}

TEST(Layering, LowerLayersIncludeNothingFromTheProvidersOrTheScreens) {
    for (const QString& dir : kLowerDirs) {
        ASSERT_TRUE(QDir(QStringLiteral(VEYRA_SOURCE_DIR "/src/app/") + dir).exists())
            << dir.toStdString();
        const QStringList found = upwardIncludes(dir);
        EXPECT_TRUE(found.isEmpty()) << found.join(u'\n').toStdString();
    }
}

}  // namespace
}  // namespace veyra
