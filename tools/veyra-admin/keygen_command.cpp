/*
 * Creates a new configuration key and RSA signing key pair in a directory: config.key holds
 * kGcmKeySize random bytes as hex plus a line break, and signing.pem and signing.pub.pem hold a
 * 2048-bit pair. All three paths are checked before the directory is made or anything is written,
 * so one existing file stops the command with nothing created.
 */
#include "admin_io.h"
#include "command_line.h"
#include "commands.h"
#include "core/error.h"
#include "crypto/aes_gcm.h"
#include "crypto/hex.h"
#include "crypto/rsa_signature.h"
#include "crypto/secure_random.h"

#include <QDir>
#include <QFileInfo>

namespace veyra::admin {

void runKeygen(const QStringList& arguments) {
    const CommandLine line(arguments, {QStringLiteral("out")}, 0, 0);
    const QDir out(line.required(QStringLiteral("out")));
    const QString keyPath = out.filePath(QStringLiteral("config.key"));
    const QString privatePath = out.filePath(QStringLiteral("signing.pem"));
    const QString publicPath = out.filePath(QStringLiteral("signing.pub.pem"));
    // Keys are never replaced: losing the signing key would orphan every client built with it.
    for (const QString& path : {keyPath, privatePath, publicPath}) {
        if (QFileInfo::exists(path)) {
            throw AppError(QStringLiteral("文件已存在，不会覆盖：%1").arg(path));
        }
    }
    if (!QDir().mkpath(out.path())) {
        throw AppError(QStringLiteral("无法创建目录：%1").arg(out.path()));
    }
    const RsaKeyPair pair = generateRsaKeyPair(2048);
    // The third writeNewFile argument is true for the two secret files and false for the public
    // key.
    writeNewFile(keyPath, bytesToHex(secureRandomBytes(kGcmKeySize)).toLatin1() + '\n', true);
    writeNewFile(privatePath, pair.privateKeyPem, true);
    writeNewFile(publicPath, pair.publicKeyPem, false);
}

}  // namespace veyra::admin
