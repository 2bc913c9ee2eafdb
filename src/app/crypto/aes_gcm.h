#pragma once

#include <QByteArray>

namespace veyra {

// AES-256 in GCM mode with a 12-byte nonce, a 16-byte tag and no associated data.
constexpr qsizetype kGcmKeySize = 32;
constexpr qsizetype kGcmNonceSize = 12;
constexpr qsizetype kGcmTagSize = 16;

// Returns the ciphertext followed by the tag. Throws CryptoError on a wrong key or nonce size.
QByteArray aes256GcmEncrypt(const QByteArray& key, const QByteArray& nonce,
                            const QByteArray& plaintext);

// Takes the ciphertext followed by the tag. Throws CryptoError on a wrong key or nonce size, an
// input shorter than the tag, or a tag that does not match (nothing is returned then).
QByteArray aes256GcmDecrypt(const QByteArray& key, const QByteArray& nonce,
                            const QByteArray& ciphertextAndTag);

}  // namespace veyra
