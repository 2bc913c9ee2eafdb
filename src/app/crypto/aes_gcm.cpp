/*
 * Seals and opens AES-256-GCM with OpenSSL. startGcm checks sizes and sets up a context, and
 * update streams bytes into the output. On encryption the tag is read after finalizing; on
 * decryption it is supplied before finalizing. Encryption outputs the ciphertext with the 16-byte
 * tag appended, and decryption takes that same layout.
 */
#include "crypto/aes_gcm.h"

#include "crypto/crypto_error.h"
#include "crypto/openssl_handles.h"

#include <openssl/evp.h>

namespace veyra {

namespace {

[[noreturn]] void fail(const QString& message) {
    openssl::clearErrors();
    throw CryptoError(message);
}

openssl::CipherContext startGcm(const QByteArray& key, const QByteArray& nonce, bool encrypt) {
    if (key.size() != kGcmKeySize) {
        fail(QStringLiteral("AES-256-GCM 密钥长度必须为 32 字节"));
    }
    if (nonce.size() != kGcmNonceSize) {
        fail(QStringLiteral("AES-256-GCM 随机数长度必须为 12 字节"));
    }
    openssl::CipherContext ctx(EVP_CIPHER_CTX_new());
    // The cipher is chosen first with no key, the nonce length is set next, and only then are key
    // and nonce supplied, since the length must be known before the nonce is taken.
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr,
                          encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kGcmNonceSize, nullptr) != 1 ||
        EVP_CipherInit_ex(ctx.get(), nullptr, nullptr, openssl::bytes(key.constData()),
                          openssl::bytes(nonce.constData()), encrypt ? 1 : 0) != 1) {
        fail(QStringLiteral("AES-256-GCM 初始化失败"));
    }
    return ctx;
}

// Runs the cipher over input; appends the output to out.
bool update(EVP_CIPHER_CTX* ctx, const char* input, qsizetype size, QByteArray& out) {
    if (size == 0) {
        return true;
    }
    const qsizetype offset = out.size();
    // The buffer grows by the input size and is then shrunk to what OpenSSL reported, so new
    // output lands after earlier output.
    out.resize(offset + size);
    int written = 0;
    if (EVP_CipherUpdate(ctx, openssl::bytes(out.data() + offset), &written, openssl::bytes(input),
                         static_cast<int>(size)) != 1) {
        return false;
    }
    out.resize(offset + written);
    return true;
}

}  // namespace

QByteArray aes256GcmEncrypt(const QByteArray& key, const QByteArray& nonce,
                            const QByteArray& plaintext) {
    openssl::CipherContext ctx = startGcm(key, nonce, true);
    QByteArray out;
    out.reserve(plaintext.size() + kGcmTagSize);
    unsigned char finalBlock[16];  // GCM writes nothing here; the call still wants a buffer
    int finalWritten = 0;
    if (!update(ctx.get(), plaintext.constData(), plaintext.size(), out) ||
        EVP_EncryptFinal_ex(ctx.get(), finalBlock, &finalWritten) != 1) {
        fail(QStringLiteral("AES-256-GCM 加密失败"));
    }
    QByteArray tag(kGcmTagSize, '\0');
    // The tag exists only once the final call has run, so it is fetched after it.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kGcmTagSize, tag.data()) != 1) {
        fail(QStringLiteral("AES-256-GCM 加密失败"));
    }
    // Empty plaintext yields just the 16-byte tag.
    return out + tag;
}

QByteArray aes256GcmDecrypt(const QByteArray& key, const QByteArray& nonce,
                            const QByteArray& ciphertextAndTag) {
    if (ciphertextAndTag.size() < kGcmTagSize) {
        fail(QStringLiteral("AES-256-GCM 密文不足 16 字节，缺少认证标签"));
    }
    openssl::CipherContext ctx = startGcm(key, nonce, false);
    const qsizetype cipherSize = ciphertextAndTag.size() - kGcmTagSize;
    // The last 16 bytes are the tag; everything before them is ciphertext, possibly empty.
    QByteArray tag = ciphertextAndTag.sliced(cipherSize);
    QByteArray out;
    out.reserve(cipherSize);
    // The expected tag must be set before the final call, which is where OpenSSL compares it.
    if (!update(ctx.get(), ciphertextAndTag.constData(), cipherSize, out) ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kGcmTagSize, tag.data()) != 1) {
        fail(QStringLiteral("AES-256-GCM 解密失败"));
    }
    unsigned char finalBlock[16];
    int finalWritten = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), finalBlock, &finalWritten) != 1) {
        // Wipe what was decrypted before the tag check failed: unauthenticated bytes go nowhere.
        out.fill('\0');
        fail(QStringLiteral("AES-256-GCM 解密失败：认证标签不匹配"));
    }
    return out;
}

}  // namespace veyra
