/*
 * Turns relay request paths back into inner panel paths and seals answer bodies, both with
 * AES-128-CBC under the stored key and a per-request IV text; openPath and seal share only m_key.
 */
#include "backend/relay_codec.h"

#include "crypto/aes_cbc.h"
#include "crypto/crypto_error.h"
#include "crypto/lenient_decoding.h"

#include <QStringDecoder>

namespace veyra::demo {
namespace {

const QString kRelayPrefix = QStringLiteral("/exn2/user/");

}  // namespace

bool RelayCodec::isRelayPath(const QString& path) {
    return path.startsWith(kRelayPrefix);
}

std::optional<QString> RelayCodec::openPath(const QString& path, const QByteArray& ivText) const {
    if (!isRelayPath(path)) {
        return std::nullopt;
    }
    // Any CryptoError from Base64 decoding or decryption, such as a bad token or bad padding,
    // yields nothing instead of propagating.
    try {
        const QByteArray ciphertext =
            decodeLenientBase64(QStringView(path).mid(kRelayPrefix.size()));
        const QByteArray plaintext = aes128CbcDecrypt(m_key, ivText, ciphertext);
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString inner = decoder(plaintext);
        // Invalid UTF-8 and any text not starting with '/' are rejected, so bytes that happen to
        // decrypt never become a path.
        if (decoder.hasError() || !inner.startsWith(u'/')) {
            return std::nullopt;
        }
        return inner;
    } catch (const CryptoError&) {
        return std::nullopt;
    }
}

QByteArray RelayCodec::seal(const QByteArray& plaintext, const QByteArray& ivText) const {
    const QByteArray ciphertext = aes128CbcEncrypt(m_key, ivText, plaintext);
    return R"({"_":")" + ciphertext.toBase64() + R"("})";
}

}  // namespace veyra::demo
