/*
 * Computes SHA-256 with OpenSSL's one-shot digest and HMAC-SHA256 through the EVP_MAC interface.
 * When any step fails, each clears the error queue and throws CryptoError.
 */
#include "crypto/digest.h"

#include "crypto/crypto_error.h"
#include "crypto/openssl_handles.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

namespace veyra {

QByteArray sha256(const QByteArray& data) {
    QByteArray out(32, '\0');
    unsigned int written = 0;
    // The written length is checked too, so a result other than 32 bytes counts as failure.
    if (EVP_Digest(data.constData(), static_cast<size_t>(data.size()), openssl::bytes(out.data()),
                   &written, EVP_sha256(), nullptr) != 1 ||
        written != 32) {
        openssl::clearErrors();
        throw CryptoError(QStringLiteral("SHA-256 计算失败"));
    }
    return out;
}

QByteArray hmacSha256(const QByteArray& key, const QByteArray& data) {
    const auto fail = [] {
        openssl::clearErrors();
        return CryptoError(QStringLiteral("HMAC-SHA256 计算失败"));
    };
    // The HMAC algorithm is fetched from the default library context; if that fails, ctx stays
    // null and the call throws.
    openssl::Mac mac(EVP_MAC_fetch(nullptr, OSSL_MAC_NAME_HMAC, nullptr));
    openssl::MacContext ctx(mac ? EVP_MAC_CTX_new(mac.get()) : nullptr);
    if (!ctx) {
        throw fail();
    }
    // A writable array, since the parameter constructor takes a non-const pointer; the length 0
    // lets OpenSSL measure the string itself.
    char digestName[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
        OSSL_PARAM_construct_end(),
    };
    // OpenSSL rejects a null key pointer even for an empty key.
    static const unsigned char emptyKey = 0;
    const unsigned char* keyBytes = key.isEmpty() ? &emptyKey : openssl::bytes(key.constData());
    QByteArray out(32, '\0');
    size_t written = 0;
    // Init, update and final run in that order on one context, and the digest name in params
    // selects SHA-256.
    if (EVP_MAC_init(ctx.get(), keyBytes, static_cast<size_t>(key.size()), params) != 1 ||
        EVP_MAC_update(ctx.get(), openssl::bytes(data.constData()),
                       static_cast<size_t>(data.size())) != 1 ||
        EVP_MAC_final(ctx.get(), openssl::bytes(out.data()), &written,
                      static_cast<size_t>(out.size())) != 1 ||
        written != 32) {
        throw fail();
    }
    return out;
}

}  // namespace veyra
