/*
 * Turns random key bytes into hex text for the secure store and back, and seals or opens cache
 * texts with AES-256-GCM. seal puts a version prefix before the Base64 of a fresh nonce followed
 * by the encryption output. open undoes each step in reverse and returns nothing at the first step
 * that fails. Keys read from text must pass keyFromText before seal or open can use them.
 */
#include "auth/cache_seal.h"

#include "crypto/aes_gcm.h"
#include "crypto/crypto_error.h"
#include "crypto/hex.h"
#include "crypto/secure_random.h"

namespace veyra {
namespace {

const QString kSealedPrefix = QStringLiteral("sealed1:");

}  // namespace

QString CacheSeal::newKeyText() {
    return bytesToHex(secureRandomBytes(kGcmKeySize));
}

std::optional<QByteArray> CacheSeal::keyFromText(const QString& keyText) {
    // A key text holds two hex digits per key byte, so a text of any other length is rejected
    // before hexToBytes runs.
    if (keyText.size() != kGcmKeySize * 2) {
        return std::nullopt;
    }
    try {
        return hexToBytes(QStringView(keyText));
    } catch (const CryptoError&) {
        return std::nullopt;
    }
}

QString CacheSeal::seal(const QByteArray& key, const QByteArray& plaintext) {
    const QByteArray nonce = secureRandomBytes(kGcmNonceSize);
    return kSealedPrefix + bytesToBase64(nonce + aes256GcmEncrypt(key, nonce, plaintext));
}

std::optional<QByteArray> CacheSeal::open(const QByteArray& key, const QString& sealed) {
    if (!sealed.startsWith(kSealedPrefix)) {
        return std::nullopt;
    }
    // AbortOnBase64DecodingErrors makes malformed Base64 fail the whole decode instead of yielding
    // partial bytes.
    auto decoded =
        QByteArray::fromBase64Encoding(QStringView(sealed).mid(kSealedPrefix.size()).toLatin1(),
                                       QByteArray::AbortOnBase64DecodingErrors);
    // A text shorter than a nonce plus a tag cannot hold a seal, not even one of empty plaintext.
    if (!decoded || decoded.decoded.size() < kGcmNonceSize + kGcmTagSize) {
        return std::nullopt;
    }
    try {
        return aes256GcmDecrypt(key, decoded.decoded.left(kGcmNonceSize),
                                decoded.decoded.mid(kGcmNonceSize));
    } catch (const CryptoError&) {
        return std::nullopt;
    }
}

}  // namespace veyra
