#include "services/tunnel/engine_config_file.h"

#include "core/error.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace veyra {

EngineConfigFile::EngineConfigFile(const QString& executableDir, const QString& fallbackDir) {
    const QString dir = acceptsNewFiles(executableDir) ? executableDir : fallbackDir;
    m_path = QDir(dir).filePath(kFileName);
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

}  // namespace veyra
