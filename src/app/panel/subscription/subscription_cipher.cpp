/*
 * Turns a served subscription body into text and back. The key is derived per account, the decoded
 * Base64 is split into a 16-byte IV and the ciphertext, and crypto-layer failures become
 * SubscriptionError with a message the user sees. Decrypted bytes must be strict UTF-8, and they
 * are zeroed once decoded.
 */
#include "panel/subscription/subscription_cipher.h"

#include "crypto/aes_cbc.h"
#include "crypto/crypto_error.h"
#include "crypto/digest.h"
#include "crypto/lenient_decoding.h"
#include "crypto/secure_random.h"
#include "panel/subscription/subscription_error.h"

#include <QStringDecoder>

namespace veyra::subscription_cipher {
namespace {

constexpr qsizetype kKeySize = 16;
constexpr qsizetype kIvSize = 16;

// Takes the bytes by reference so it can overwrite the plaintext with zeros right after decoding,
// before the UTF-8 check can throw.
QString decodeStrictUtf8(QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    bytes.fill('\0');
    if (decoder.hasError()) {
        throw SubscriptionError(
            QStringLiteral("订阅解密失败：内容不是有效的 UTF-8（请检查账号邮箱与加密盐）"));
    }
    return text;
}

}  // namespace

QByteArray deriveKey(const QString& salt, const QString& email) {
    return hmacSha256(salt.toUtf8(), email.toLower().toUtf8()).left(kKeySize);
}

QString decrypt(const QString& body, const QString& email, const QString& salt) {
    QByteArray plaintext;
    try {
        const QByteArray data = decodeLenientBase64(QStringView(body).trimmed());
        // A body needs a full IV plus at least one ciphertext byte, so 17 decoded bytes is the
        // minimum. For example, 16 bytes throw here before any key is derived.
        if (data.size() < kIvSize + 1) {
            throw SubscriptionError(QStringLiteral("订阅数据格式错误"));
        }
        plaintext = aes128CbcDecryptLenient(deriveKey(salt, email), data.left(kIvSize),
                                            data.sliced(kIvSize));
    } catch (const CryptoError& error) {
        throw SubscriptionError(QStringLiteral("订阅解密失败：") + error.message());
    }
    // This sits outside the try because it throws SubscriptionError itself, with its own message,
    // and that must not get the decryption prefix.
    return decodeStrictUtf8(plaintext);
}

QByteArray encrypt(const QString& plaintext, const QString& email, const QString& salt) {
    try {
        QByteArray body = secureRandomBytes(kIvSize);
        // At this point `body` holds only the IV, so it is passed as the IV and also kept as the
        // prefix of the result, giving IV followed by ciphertext as decrypt expects.
        body += aes128CbcEncrypt(deriveKey(salt, email), body, plaintext.toUtf8());
        return body.toBase64();
    } catch (const CryptoError& error) {
        throw SubscriptionError(QStringLiteral("订阅加密失败：") + error.message());
    }
}

}  // namespace veyra::subscription_cipher
