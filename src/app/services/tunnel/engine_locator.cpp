/*
 * Finds the engine program by checking candidate directories in a fixed order, and builds the
 * message shown when none holds it. locateEngine records each directory it looks in, so
 * engineMissingMessage can list them after naming the places the user is asked to put the engine.
 */
#include "services/tunnel/engine_locator.h"

#include <QDir>
#include <QFileInfo>

namespace veyra {

namespace {
const QString kEngineName = QStringLiteral("sing-box");
}  // namespace

EngineLocation locateEngine(const QString& executableDir, const QString& packageDir,
                            const QString& pathVariable) {
    QStringList directories{executableDir, packageDir};
    // An empty PATH entry means the working directory, which is no place to run an engine from.
    for (const QString& entry : pathVariable.split(QDir::listSeparator(), Qt::SkipEmptyParts)) {
        // Relative entries are skipped for the same reason: they would resolve against the working
        // directory.
        if (QDir::isAbsolutePath(entry)) {
            directories.append(entry);
        }
    }
    EngineLocation location;
    for (const QString& directory : directories) {
        // Empty directories, such as an unset package directory, and repeats are skipped so each
        // appears once in searched. A PATH entry equal to the executable directory adds nothing.
        if (directory.isEmpty() || location.searched.contains(directory)) {
            continue;
        }
        location.searched.append(directory);
        const QFileInfo candidate(QDir(directory).filePath(kEngineName));
        if (candidate.isFile() && candidate.isExecutable()) {
            // Returns at the first match, so searched ends with the directory that held the
            // engine.
            location.path = candidate.absoluteFilePath();
            return location;
        }
    }
    // Not found: path stays empty and searched holds every distinct directory tried.
    return location;
}

QString engineMissingMessage(const EngineLocation& location, const QString& executableDir,
                             const QString& packageDir) {
    return QStringLiteral("未找到 sing-box 引擎\n请将其放在 %1 或 %2 中，或加入 PATH\n已查找：%3")
        .arg(QDir::toNativeSeparators(executableDir), QDir::toNativeSeparators(packageDir),
             location.searched.join(QStringLiteral("、")));
}

}  // namespace veyra
