#include "stand_in_tools.h"

#include <QFile>

#include <gtest/gtest.h>

namespace veyra {

StandInTools::StandInTools() {
    EXPECT_TRUE(m_dir.isValid());
}

QString StandInTools::recordPath() const {
    return m_dir.filePath(QStringLiteral("runs.record"));
}

void StandInTools::add(const QString& name, const QByteArray& output, int exitStatus) {
    const QString outputPath = m_dir.filePath(name + QStringLiteral(".output"));
    QFile outputFile(outputPath);
    ASSERT_TRUE(outputFile.open(QIODevice::WriteOnly));
    outputFile.write(output);
    outputFile.close();

    const QByteArray script =
        "#!/bin/sh\n"
        "{ printf '%s' \"" +
        name.toUtf8() +
        "\"\n"
        "  for argument in \"$@\"; do printf '\\t%s' \"$argument\"; done\n"
        "  printf '\\n'; } >> '" +
        recordPath().toUtf8() + "'\ncat '" + outputPath.toUtf8() + "'\nexit " +
        QByteArray::number(exitStatus) + "\n";
    QFile file(m_dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void StandInTools::remove(const QString& name) {
    QFile::remove(m_dir.filePath(name));
}

QList<QStringList> StandInTools::runs() const {
    QList<QStringList> runs;
    QFile file(recordPath());
    if (!file.open(QIODevice::ReadOnly)) {
        return runs;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        runs.append(line.split(u'\t'));
    }
    return runs;
}

void StandInTools::forgetRuns() {
    QFile::remove(recordPath());
}

}  // namespace veyra
