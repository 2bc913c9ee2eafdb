/*
 * Signs, verifies and generates RSA keys for PKCS#1 v1.5 signatures over SHA-256 through OpenSSL's
 * EVP interfaces. Input PEM bytes are wrapped in read-only memory BIOs and parsed with a callback
 * that refuses pass phrases. requireRsa then turns both unparseable and non-RSA keys into one
 * CryptoError. Every failure goes through failSigning, which empties the OpenSSL error queue
 * before throwing. Verification also clears the queue, because a rejected signature leaves entries
 * there too.
 */
#include "crypto/rsa_signature.h"

#include "crypto/crypto_error.h"
#include "crypto/openssl_handles.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

namespace veyra {

namespace {

// Clearing first means a thrown CryptoError leaves nothing behind in the queue for later OpenSSL
// users on this thread.
[[noreturn]] void failSigning(const QString& message) {
    openssl::clearErrors();
    throw CryptoError(message);
}

openssl::Bio readOnlyBio(const QByteArray& data) {
    // BIO_new_mem_buf reads data in place without copying it, so the caller must keep data alive
    // while the BIO is used. Each caller here holds both in the same scope.
    openssl::Bio bio(BIO_new_mem_buf(data.constData(), static_cast<int>(data.size())));
    if (!bio) {
        failSigning(QStringLiteral("内存不足"));
    }
    return bio;
}

// Refuses any pass phrase: keys are read unattended and must never wait on a terminal.
int refusePassphrase(char*, int, int, void*) {
    // A zero-length pass phrase makes decoding an encrypted PEM fail, so the key comes back null
    // and requireRsa reports it.
    return 0;
}

void requireRsa(const openssl::Key& key, const QString& message) {
    // A null key covers PEM that did not parse. EVP_PKEY_is_a rejects parsed keys of other
    // algorithms, such as EC, under the same message.
    if (!key || EVP_PKEY_is_a(key.get(), "RSA") != 1) {
        failSigning(message);
    }
}

QByteArray drain(BIO* bio) {
    char* data = nullptr;
    // The pointer refers to the BIO's own buffer. The QByteArray copies it, so the result stays
    // valid after the caller frees the BIO.
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

}  // namespace

RsaPublicKey RsaPublicKey::fromPem(const QByteArray& pem) {
    openssl::Bio bio = readOnlyBio(pem);
    openssl::Key key(PEM_read_bio_PUBKEY(bio.get(), nullptr, &refusePassphrase, nullptr));
    requireRsa(key, QStringLiteral("签名公钥无效：不是 RSA 公钥 PEM"));
    // Ownership moves from the unique_ptr into a shared_ptr with the same free function, so copies
    // of RsaPublicKey share one key.
    return RsaPublicKey(std::shared_ptr<EVP_PKEY>(key.release(), &EVP_PKEY_free));
}

bool RsaPublicKey::verifySha256(const QByteArray& message, const QByteArray& signature) const {
    openssl::DigestContext ctx(EVP_MD_CTX_new());
    EVP_PKEY_CTX* keyCtx = nullptr;  // owned by ctx
    // keyCtx is filled in by EVP_DigestVerifyInit and belongs to ctx. Setting PKCS#1 padding on it
    // fixes the scheme for this verification.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), &keyCtx, EVP_sha256(), nullptr, m_key.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(keyCtx, RSA_PKCS1_PADDING) != 1) {
        failSigning(QStringLiteral("签名验证初始化失败"));
    }
    const int result = EVP_DigestVerify(
        ctx.get(), openssl::bytes(signature.constData()), static_cast<size_t>(signature.size()),
        openssl::bytes(message.constData()), static_cast<size_t>(message.size()));
    // 0 is a signature that does not verify, below 0 one that is malformed: both are invalid.
    openssl::clearErrors();
    // Only exactly 1 counts as valid.
    return result == 1;
}

bool rsaSha256Verify(const QByteArray& publicKeyPem, const QByteArray& message,
                     const QByteArray& signature) {
    // The PEM is parsed again on each call. A bad key throws, while a bad signature only returns
    // false.
    return RsaPublicKey::fromPem(publicKeyPem).verifySha256(message, signature);
}

QByteArray rsaSha256Sign(const QByteArray& privateKeyPem, const QByteArray& message) {
    openssl::Bio bio = readOnlyBio(privateKeyPem);
    openssl::Key key(PEM_read_bio_PrivateKey(bio.get(), nullptr, &refusePassphrase, nullptr));
    requireRsa(key, QStringLiteral("签名私钥无效：不是未加密的 RSA 私钥 PEM"));

    openssl::DigestContext ctx(EVP_MD_CTX_new());
    EVP_PKEY_CTX* keyCtx = nullptr;  // owned by ctx
    size_t size = 0;
    // The first EVP_DigestSign call has a null buffer and only reports an upper bound on the
    // signature size.
    if (!ctx || EVP_DigestSignInit(ctx.get(), &keyCtx, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(keyCtx, RSA_PKCS1_PADDING) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &size, openssl::bytes(message.constData()),
                       static_cast<size_t>(message.size())) != 1) {
        failSigning(QStringLiteral("签名失败"));
    }
    // The buffer gets that bound. The second call writes the signature and replaces size with the
    // bytes actually written.
    QByteArray signature(static_cast<qsizetype>(size), '\0');
    if (EVP_DigestSign(ctx.get(), openssl::bytes(signature.data()), &size,
                       openssl::bytes(message.constData()),
                       static_cast<size_t>(message.size())) != 1) {
        failSigning(QStringLiteral("签名失败"));
    }
    // Trims the buffer to the written length. A 2048-bit modulus gives a 256-byte signature.
    signature.resize(static_cast<qsizetype>(size));
    return signature;
}

RsaKeyPair generateRsaKeyPair(int bits) {
    // Creates the context by algorithm name in the default library context.
    openssl::KeyContext ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY* raw = nullptr;
    // bits is passed through unchecked, so a size OpenSSL refuses fails in one of these calls and
    // reaches failSigning.
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_keygen_bits(ctx.get(), bits) != 1 ||
        EVP_PKEY_generate(ctx.get(), &raw) != 1) {
        failSigning(QStringLiteral("RSA 密钥生成失败"));
    }
    // The key adopts raw only after generation succeeded. On the failure path raw is never owned.
    openssl::Key key(raw);

    openssl::Bio privateBio(BIO_new(BIO_s_mem()));
    openssl::Bio publicBio(BIO_new(BIO_s_mem()));
    if (!privateBio || !publicBio ||
        PEM_write_bio_PrivateKey(privateBio.get(), key.get(), nullptr, nullptr, 0, nullptr,
                                 nullptr) != 1 ||
        PEM_write_bio_PUBKEY(publicBio.get(), key.get()) != 1) {
        failSigning(QStringLiteral("RSA 密钥导出失败"));
    }
    // Both PEM texts are copied out before the BIOs are freed at the end of scope.
    return RsaKeyPair{drain(privateBio.get()), drain(publicBio.get())};
}

}  // namespace veyra
