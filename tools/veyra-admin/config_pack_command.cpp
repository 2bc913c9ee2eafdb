#include "admin_io.h"
#include "command_line.h"
#include "commands.h"
#include "config/remote_config_document.h"
#include "core/canonical_json.h"
#include "core/error.h"
#include "crypto/aes_gcm.h"
#include "crypto/hex.h"
#include "crypto/rsa_signature.h"
#include "crypto/secure_random.h"
#include "json_input.h"

namespace veyra::admin {

namespace {

// {"sign": hex signature of the canonical payload, "data": payload}, as compact UTF-8 JSON.
QByteArray signedDocument(const Json& payload, const QByteArray& privateKeyPem) {
    const std::string canonical = canonicalJson(payload);
    const QByteArray signature =
        rsaSha256Sign(privateKeyPem, QByteArray(canonical.data(), qsizetype(canonical.size())));
    Json document = Json::object();
    document["sign"] = toStdString(bytesToHex(signature));
    document["data"] = payload;
    return QByteArray::fromStdString(document.dump());
}

}  // namespace

void runConfigPack(const QStringList& arguments) {
    const CommandLine line(arguments, {QStringLiteral("key"), QStringLiteral("sign-key")}, 1, 1);
    const QString keyHex = line.required(QStringLiteral("key"));
    const QString signKeyPath = line.required(QStringLiteral("sign-key"));
    const QString payloadPath = line.positionals().constFirst();
    const Json payload = parseJsonInput(readFile(payloadPath), payloadPath);
    if (!payload.is_object()) {
        throw AppError(QStringLiteral("%1 不是 JSON 对象").arg(payloadPath));
    }
    const QByteArray document = signedDocument(payload, readFile(signKeyPath));
    // A build without a configuration key reads the document as plain JSON; so does this.
    if (isPlaceholderConfigKey(keyHex)) {
        writeStandardOutput(document);
        return;
    }
    const QByteArray key = hexToBytes(QStringView(keyHex));
    if (key.size() != kGcmKeySize) {
        throw AppError(QStringLiteral("--key 应为 64 个十六进制字符"));
    }
    const QByteArray nonce = secureRandomBytes(kGcmNonceSize);
    writeStandardOutput(nonce + aes256GcmEncrypt(key, nonce, document));
}

}  // namespace veyra::admin
