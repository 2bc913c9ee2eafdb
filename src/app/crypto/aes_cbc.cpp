/*
 * Runs AES-128-CBC in either direction through one OpenSSL context per call, with the direction
 * chosen by a flag and PKCS#7 padding left to OpenSSL. Key, IV and ciphertext sizes are checked
 * before any context is made.
 */
#include "crypto/aes_cbc.h"

#include "crypto/crypto_error.h"
#include "crypto/openssl_handles.h"

#include <openssl/evp.h>

namespace veyra {

namespace {

constexpr qsizetype kBlockSize = 16;

QByteArray runCbc(const QByteArray& key, const QByteArray& iv, const QByteArray& input,
                  bool encrypt) {
    // Builds the exception rather than throwing it, and clears the OpenSSL error queue first so no
    // stale error is left for the next call.
    const auto fail = [](const QString& message) {
        openssl::clearErrors();
        return CryptoError(message);
    };
    if (key.size() != kCbcKeySize) {
        throw fail(QStringLiteral("AES-128-CBC 密钥长度必须为 16 字节"));
    }
    if (iv.size() != kCbcIvSize) {
        throw fail(QStringLiteral("AES-128-CBC 初始向量长度必须为 16 字节"));
    }
    if (!encrypt && (input.isEmpty() || input.size() % kBlockSize != 0)) {
        throw fail(QStringLiteral("AES-128-CBC 密文长度不是 16 字节的整数倍"));
    }
    openssl::CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, openssl::bytes(key.constData()),
                          openssl::bytes(iv.constData()), encrypt ? 1 : 0) != 1) {
        throw fail(QStringLiteral("AES-128-CBC 初始化失败"));
    }
    // Update and final together write at most one block more than the input, so input plus 16
    // bytes fits.
    QByteArray out(input.size() + kBlockSize, '\0');
    int written = 0;
    // Empty input skips the update; on encryption, final then emits one 16-byte block of pure
    // padding.
    if (!input.isEmpty() &&
        EVP_CipherUpdate(ctx.get(), openssl::bytes(out.data()), &written,
                         openssl::bytes(input.constData()), static_cast<int>(input.size())) != 1) {
        throw fail(QStringLiteral("AES-128-CBC 运算失败"));
    }
    int finalWritten = 0;
    if (EVP_CipherFinal_ex(ctx.get(), openssl::bytes(out.data() + written), &finalWritten) != 1) {
        // Partly decrypted bytes are zeroed before the throw.
        out.fill('\0');
        throw fail(encrypt ? QStringLiteral("AES-128-CBC 加密失败")
                           : QStringLiteral("AES-128-CBC 解密失败：填充无效"));
    }
    out.resize(written + finalWritten);
    return out;
}

}  // namespace

QByteArray aes128CbcEncrypt(const QByteArray& key, const QByteArray& iv,
                            const QByteArray& plaintext) {
    return runCbc(key, iv, plaintext, true);
}

QByteArray aes128CbcDecrypt(const QByteArray& key, const QByteArray& iv,
                            const QByteArray& ciphertext) {
    return runCbc(key, iv, ciphertext, false);
}

}  // namespace veyra
