#include "services/tunnel/engine_config_file.h"

#include "core/error.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace veyra {

HostSystem currentHostSystem() {
#ifdef Q_OS_MACOS
    return HostSystem::macOS;
#else
    return HostSystem::other;
#endif
}

QString engineDocumentDirectory(HostSystem system, const QString& executableDir,
                                const QString& dataDir,
                                const std::function<bool(const QString&)>& acceptsNewFiles) {
    if (system == HostSystem::macOS) {
        // Not even probed: the probe itself would be a write into the bundle.
        return dataDir;
    }
    return acceptsNewFiles(executableDir) ? executableDir : dataDir;
}

EngineConfigFile::EngineConfigFile(const QString& executableDir, const QString& dataDir,
                                   HostSystem system) {
    const QString dir =
        engineDocumentDirectory(system, executableDir, dataDir, &EngineConfigFile::acceptsNewFiles);
    m_path = QDir(dir).filePath(kFileName);
}

QStringList EngineConfigFile::possiblePaths(const QString& executableDir, const QString& dataDir,
                                            HostSystem system) {
    // The same rule as for writing, under either answer of the probe.
    QStringList paths;
    for (const bool accepted : {true, false}) {
        const QString dir = engineDocumentDirectory(
            system, executableDir, dataDir, [accepted](const QString&) { return accepted; });
        const QString path = QDir(dir).filePath(kFileName);
        if (!paths.contains(path)) {
            paths.append(path);
        }
    }
    return paths;
}

bool EngineConfigFile::acceptsNewFiles(const QString& dir) {
    if (!QFileInfo(dir).isDir()) {
        return false;
    }
    // Permission bits do not tell the whole story (read-only mounts, sandboxes): try it.
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral(".veyra-write-probe-XXXXXX")));
    return probe.open();
}

void EngineConfigFile::write(const QString& document) const {
    const QString dir = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(dir)) {
        throw AppError(u"无法创建目录：" % dir);
    }
    QSaveFile file(m_path);
    // The temporary file is restricted before anything is written to it, so the credentials
    // are never readable by others, not even for a moment, whatever an older file allowed.
    const bool opened = file.open(QIODevice::WriteOnly) &&
                        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!opened) {
        throw AppError(u"无法写入配置文件：" % m_path);
    }
    const QByteArray bytes = document.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        throw AppError(u"无法写入配置文件：" % m_path);
    }
}

void EngineConfigFile::remove() const {
    const QFileInfo info(m_path);
    // Only the file this class writes; a directory in its place is not ours to delete.
    if (!info.exists() || info.isDir()) {
        return;
    }
    if (!QFile::remove(m_path)) {
        qWarning().noquote() << QStringLiteral("[tunnel] config not removed: ") + m_path;
    }
}

}  // namespace veyra
