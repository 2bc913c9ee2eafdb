/*
 * Builds the operator's configuration blob, which decryptConfigBody, decodeConfigDocument and
 * verifyConfigSignature later undo: the canonical payload is signed, wrapped with its signature,
 * then encrypted unless the key is the placeholder.
 */
#include "config/config_document_packer.h"

#include "config/remote_config_document.h"
#include "core/canonical_json.h"
#include "core/error.h"
#include "crypto/aes_gcm.h"
#include "crypto/hex.h"
#include "crypto/rsa_signature.h"
#include "crypto/secure_random.h"

namespace veyra {

QByteArray packConfigDocument(const Json& payload, const QByteArray& signingPrivateKeyPem,
                              const QString& keyHex) {
    if (!payload.is_object()) {
        throw AppError(QStringLiteral("配置内容必须是 JSON 对象"));
    }
    // The canonical text is signed, not the dump, so the reader can re-canonicalise "data" and
    // verify it whatever key order the dump uses.
    const std::string canonical = canonicalJson(payload);
    const QByteArray signature = rsaSha256Sign(
        signingPrivateKeyPem, QByteArray(canonical.data(), qsizetype(canonical.size())));
    Json document = Json::object();
    document["sign"] = toStdString(bytesToHex(signature));
    document["data"] = payload;
    const QByteArray plain = QByteArray::fromStdString(document.dump());
    // This matches decryptConfigBody, which passes the body through for the same key.
    if (isPlaceholderConfigKey(keyHex)) {
        return plain;
    }
    const QByteArray key = hexToBytes(QStringView(keyHex));
    if (key.size() != kGcmKeySize) {
        throw AppError(QStringLiteral("配置密钥应为 64 个十六进制字符"));
    }
    // The fresh nonce goes in front so decryptConfigBody can split it off with
    // first(kGcmNonceSize).
    const QByteArray nonce = secureRandomBytes(kGcmNonceSize);
    return nonce + aes256GcmEncrypt(key, nonce, plain);
}

}  // namespace veyra
