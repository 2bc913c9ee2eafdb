/*
 * Decodes loose Base64 and decrypts AES-128-CBC with OpenSSL's padding check switched off, then
 * strips padding by the last byte alone. The string overload screens out non-ASCII and hands off
 * to the byte overload.
 */
#include "crypto/lenient_decoding.h"

#include "crypto/aes_cbc.h"
#include "crypto/crypto_error.h"
#include "crypto/openssl_handles.h"

#include <openssl/evp.h>

namespace veyra {
namespace {

constexpr qsizetype kLenientDecodingBlockSize = 16;

CryptoError cipherFailure(const QString& message) {
    openssl::clearErrors();
    return CryptoError(message);
}

}  // namespace

QByteArray decodeLenientBase64(QByteArrayView text) {
    QByteArray normalized = text.toByteArray();
    // URL-safe characters are mapped to the standard ones and "=" is added up to a multiple of
    // four, so "YQ" becomes "YQ==" and decodes to "a".
    normalized.replace('-', '+').replace('_', '/');
    while (normalized.size() % 4 != 0) {
        normalized.append('=');
    }
    auto decoded =
        QByteArray::fromBase64Encoding(normalized, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        throw CryptoError(QStringLiteral("Base64 文本无效（%1 个字符）").arg(text.size()));
    }
    return std::move(decoded.decoded);
}

QByteArray decodeLenientBase64(QStringView text) {
    for (const QChar c : text) {
        // Only ASCII reaches toLatin1, so no character is turned into some other byte.
        if (c.unicode() > 0x7f) {
            throw CryptoError(QStringLiteral("Base64 文本无效（%1 个字符）").arg(text.size()));
        }
    }
    return decodeLenientBase64(QByteArrayView(text.toLatin1()));
}

QByteArray aes128CbcDecryptLenient(const QByteArray& key, const QByteArray& iv,
                                   const QByteArray& ciphertext) {
    if (key.size() != kCbcKeySize) {
        throw cipherFailure(QStringLiteral("AES-128-CBC 密钥长度必须为 16 字节"));
    }
    if (iv.size() != kCbcIvSize) {
        throw cipherFailure(QStringLiteral("AES-128-CBC 初始向量长度必须为 16 字节"));
    }
    if (ciphertext.isEmpty() || ciphertext.size() % kLenientDecodingBlockSize != 0) {
        throw cipherFailure(QStringLiteral("AES-128-CBC 密文长度不是 16 字节的整数倍"));
    }
    openssl::CipherContext ctx(EVP_CIPHER_CTX_new());
    // With padding switched off, the final call does not check padding, and the whole decrypted
    // length is kept for removeLenientPadding.
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, openssl::bytes(key.constData()),
                           openssl::bytes(iv.constData())) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
        throw cipherFailure(QStringLiteral("AES-128-CBC 初始化失败"));
    }
    QByteArray plaintext(ciphertext.size() + kLenientDecodingBlockSize, '\0');
    int written = 0;
    int finalWritten = 0;
    if (EVP_DecryptUpdate(ctx.get(), openssl::bytes(plaintext.data()), &written,
                          openssl::bytes(ciphertext.constData()),
                          static_cast<int>(ciphertext.size())) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), openssl::bytes(plaintext.data() + written), &finalWritten) !=
            1) {
        // Decrypted bytes are zeroed before the throw.
        plaintext.fill('\0');
        throw cipherFailure(QStringLiteral("AES-128-CBC 解密失败"));
    }
    plaintext.resize(written + finalWritten);
    return removeLenientPadding(std::move(plaintext));
}

QByteArray removeLenientPadding(QByteArray plaintext) {
    if (plaintext.isEmpty()) {
        return plaintext;
    }
    const int last = static_cast<unsigned char>(plaintext.back());
    // For 32 bytes ending in 03 the result has 29 bytes. A last byte of 0, of 0x20, or one larger
    // than the text leaves it whole.
    if (last >= 1 && last <= kLenientDecodingBlockSize && last <= plaintext.size()) {
        plaintext.chop(last);
    }
    return plaintext;
}

}  // namespace veyra
