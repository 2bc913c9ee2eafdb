/*
 * Reads and writes files and the standard streams, turning every failure into an AppError whose
 * message names the path or stream.
 */
#include "admin_io.h"

#include "core/error.h"

#include <QFile>

#include <cstdio>

namespace veyra::admin {

QByteArray readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("无法读取文件：%1").arg(path));
    }
    return file.readAll();
}

QByteArray readStandardInput() {
    QFile in;
    // Wraps the process's stdin in a QFile so it can be read to its end like a file.
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        throw AppError(QStringLiteral("无法读取标准输入"));
    }
    return in.readAll();
}

QByteArray withoutFinalLineBreak(QByteArray bytes) {
    if (bytes.endsWith('\n')) {
        // Removes one line break only: "abc\r\n" and "abc\n" both give "abc", while "abc\n\n"
        // gives "abc\n".
        bytes.chop(bytes.endsWith("\r\n") ? 2 : 1);
    }
    return bytes;
}

void writeStandardOutput(const QByteArray& bytes) {
    const size_t size = static_cast<size_t>(bytes.size());
    // The flush is checked too, so a failure of buffered output, such as a closed pipe, is
    // reported here instead of being lost at exit.
    if (std::fwrite(bytes.constData(), 1, size, stdout) != size || std::fflush(stdout) != 0) {
        throw AppError(QStringLiteral("无法写入标准输出"));
    }
}

void writeNewFile(const QString& path, const QByteArray& bytes, bool ownerOnly) {
    QFile file(path);
    // Without ownerOnly the file is readable by group and others as well, and writable only by the
    // owner.
    const QFileDevice::Permissions permissions =
        ownerOnly ? (QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                  : (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                     QFileDevice::ReadOther);
    // NewOnly makes the open fail when the path already exists. The permissions apply from the
    // moment the file is created.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions)) {
        throw AppError(QStringLiteral("无法创建文件：%1").arg(path));
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // A partly written file is removed before the error is thrown.
        file.remove();
        throw AppError(QStringLiteral("无法写入文件：%1").arg(path));
    }
}

}  // namespace veyra::admin
