/*
 * Packs an operator's JSON payload into a configuration document and writes it to standard output.
 * The key is read as a secret, then the signing key path and the single payload path; the payload
 * must parse as a JSON object, and the key, private key PEM bytes and payload go to
 * packConfigDocument.
 */
#include "admin_io.h"
#include "command_line.h"
#include "commands.h"
#include "config/config_document_packer.h"
#include "config/remote_config_document.h"
#include "core/error.h"
#include "crypto/aes_gcm.h"
#include "crypto/hex.h"
#include "json_input.h"

namespace veyra::admin {

void runConfigPack(const QStringList& arguments) {
    const CommandLine line(
        arguments, {QStringLiteral("key"), QStringLiteral("key-file"), QStringLiteral("sign-key")},
        1, 1);
    const QString keyHex = line.secret(QStringLiteral("key"));
    const QString signKeyPath = line.required(QStringLiteral("sign-key"));
    const QString payloadPath = line.positionals().constFirst();
    const Json payload = parseJsonInput(readFile(payloadPath), payloadPath);
    if (!payload.is_object()) {
        throw AppError(QStringLiteral("%1 不是 JSON 对象").arg(payloadPath));
    }
    // A build without a configuration key reads the document as plain JSON; so does the packer.
    if (!isPlaceholderConfigKey(keyHex) && hexToBytes(QStringView(keyHex)).size() != kGcmKeySize) {
        // A real key must decode to exactly kGcmKeySize bytes; a key of any other decoded length
        // stops here, before the signing key file is read.
        throw AppError(QStringLiteral("配置密钥应为 64 个十六进制字符"));
    }
    writeStandardOutput(packConfigDocument(payload, readFile(signKeyPath), keyHex));
}

}  // namespace veyra::admin
