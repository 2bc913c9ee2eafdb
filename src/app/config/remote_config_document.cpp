/*
 * Turns a fetched configuration body into a verified JSON document in three steps, which
 * RemoteConfig::applyBody calls in order: decryptConfigBody, decodeConfigDocument, then
 * verifyConfigSignature. Each step throws AppError on its own failure, so a later step only ever
 * sees the output of an earlier step that succeeded. The placeholder-key test is shared with
 * packConfigDocument, so the packing and reading sides agree on when the body is plain JSON.
 */
#include "config/remote_config_document.h"

#include "core/canonical_json.h"
#include "core/error.h"
#include "crypto/aes_gcm.h"
#include "crypto/hex.h"
#include "crypto/rsa_signature.h"

#include <QStringDecoder>

namespace veyra {

bool isPlaceholderConfigKey(const QString& keyHex) {
    return keyHex.contains(QLatin1String("REPLACE"));
}

QByteArray decryptConfigBody(const QByteArray& body, const QString& keyHex) {
    if (isPlaceholderConfigKey(keyHex)) {
        return body;
    }
    // The length check comes before the key check, so a body too short to hold a nonce and a tag
    // is rejected with the length error even when the key is also wrong.
    if (body.size() < kMinimumConfigBodySize) {
        throw AppError(QStringLiteral("远程配置格式错误：数据长度不足 28 字节"));
    }
    const QByteArray key = hexToBytes(QStringView(keyHex));
    if (key.size() != kGcmKeySize) {
        throw AppError(QStringLiteral("远程配置密钥无效：应为 64 个十六进制字符"));
    }
    // The first kGcmNonceSize bytes are the nonce; the rest, ciphertext followed by tag, goes to
    // aes256GcmDecrypt as one piece.
    return aes256GcmDecrypt(key, body.first(kGcmNonceSize), body.sliced(kGcmNonceSize));
}

Json decodeConfigDocument(const QByteArray& plaintext) {
    // Stateless makes the decoder judge the whole buffer at once, so an incomplete sequence at the
    // end also sets hasError.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(plaintext);
    if (utf8.hasError()) {
        throw AppError(QStringLiteral("远程配置解码失败：不是有效的 UTF-8 文本"));
    }
    Json document;
    try {
        document = Json::parse(plaintext.constBegin(), plaintext.constEnd());
    } catch (const Json::parse_error& error) {
        // The parser's own text quotes the input; only the position is passed on.
        throw AppError(QStringLiteral("远程配置解析失败：第 %1 字节处不是有效的 JSON")
                           .arg(static_cast<qulonglong>(error.byte)));
    } catch (const Json::out_of_range&) {
        // A number too large for a double, such as 1e400.
        throw AppError(QStringLiteral("远程配置解析失败：数字超出范围"));
    }
    if (!document.is_object()) {
        throw AppError(QStringLiteral("远程配置格式错误：内容不是 JSON 对象"));
    }
    return document;
}

void verifyConfigSignature(const Json& document, const QByteArray& publicKeyPem) {
    const auto signIt = document.find("sign");
    std::string sign;
    // An absent or null "sign" falls through to the same missing-signature error as an empty
    // string.
    if (signIt != document.end() && !signIt->is_null()) {
        if (!signIt->is_string()) {
            throw AppError(QStringLiteral("远程配置格式错误：sign 应为字符串"));
        }
        sign = signIt->get<std::string>();
    }
    if (sign.empty()) {
        throw AppError(QStringLiteral("远程配置缺少签名字段"));
    }
    const auto dataIt = document.find("data");
    if (dataIt == document.end() || !dataIt->is_object()) {
        throw AppError(QStringLiteral("远程配置格式错误：data 应为 JSON 对象"));
    }
    // The signature covers only the canonical text of "data", so the "sign" member itself and the
    // document's own key order play no part.
    const std::string canonical = canonicalJson(*dataIt);
    const QByteArray message(canonical.data(), static_cast<qsizetype>(canonical.size()));
    const RsaPublicKey key = RsaPublicKey::fromPem(publicKeyPem);
    // The signature travels as hex text in the document and is turned back into raw bytes before
    // verification.
    const QByteArray signature =
        hexToBytes(QByteArrayView(sign.data(), static_cast<qsizetype>(sign.size())));
    if (!key.verifySha256(message, signature)) {
        throw AppError(QStringLiteral("远程配置签名验证失败，可能已被篡改"));
    }
}

}  // namespace veyra
