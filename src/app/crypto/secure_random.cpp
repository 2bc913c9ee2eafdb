/*
 * Returns count bytes from OpenSSL's RAND_bytes, rejecting negative counts and turning a generator
 * failure into CryptoError.
 */
#include "crypto/secure_random.h"

#include "crypto/crypto_error.h"
#include "crypto/openssl_handles.h"

#include <openssl/rand.h>

namespace veyra {

QByteArray secureRandomBytes(qsizetype count) {
    if (count < 0) {
        throw CryptoError(QStringLiteral("随机字节数不能为负"));
    }
    QByteArray out(count, '\0');
    // A count of zero skips the generator and returns an empty array.
    if (count > 0 && RAND_bytes(openssl::bytes(out.data()), static_cast<int>(count)) != 1) {
        openssl::clearErrors();
        throw CryptoError(QStringLiteral("无法获取安全随机数"));
    }
    return out;
}

}  // namespace veyra
