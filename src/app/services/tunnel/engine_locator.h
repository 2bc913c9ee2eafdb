#pragma once

#include <QString>
#include <QStringList>

namespace veyra {

// Where the engine program is looked for, in order: beside the app's own program (a portable
// copy, the macOS bundle), the package's library directory, then every directory on PATH. The
// first `sing-box` there that is an executable file wins.
struct EngineLocation {
    QString path;          // empty when none was found
    QStringList searched;  // the directories looked in, in order
};

EngineLocation locateEngine(const QString& executableDir, const QString& packageDir,
                            const QString& pathVariable);

// The error shown when no engine was found: what to do, then where it was looked for.
QString engineMissingMessage(const EngineLocation& location, const QString& executableDir,
                             const QString& packageDir);

}  // namespace veyra
