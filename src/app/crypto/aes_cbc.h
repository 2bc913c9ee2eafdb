#pragma once

#include <QByteArray>

namespace veyra {

// AES-128 in CBC mode with PKCS#7 padding (16-byte key and IV).
constexpr qsizetype kCbcKeySize = 16;
constexpr qsizetype kCbcIvSize = 16;

// Throws CryptoError on a wrong key or IV size.
QByteArray aes128CbcEncrypt(const QByteArray& key, const QByteArray& iv,
                            const QByteArray& plaintext);

// Throws CryptoError on a wrong key or IV size, a length that is not a whole number of blocks,
// or bad padding.
QByteArray aes128CbcDecrypt(const QByteArray& key, const QByteArray& iv,
                            const QByteArray& ciphertext);

}  // namespace veyra
