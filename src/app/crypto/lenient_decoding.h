#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QStringView>

namespace veyra {

// Decoding rules shared by the relay's encrypted answers and the encrypted subscription, which
// both come from servers that are loose about Base64 alphabets and padding.

// Base64 in either alphabet ("-" and "_" read as "+" and "/"), "=" padding optional. Anything
// else, white space included, throws CryptoError; the message never quotes the text.
QByteArray decodeLenientBase64(QByteArrayView text);
QByteArray decodeLenientBase64(QStringView text);

// AES-128-CBC decryption whose padding is removed leniently: when the last byte v is 1 to 16,
// the last v bytes go, whatever the others hold; any other last byte keeps the plaintext whole.
// Throws CryptoError on a wrong key or IV size or a ciphertext that is not a whole, non-empty
// number of blocks.
QByteArray aes128CbcDecryptLenient(const QByteArray& key, const QByteArray& iv,
                                   const QByteArray& ciphertext);

// The unpadding rule above on its own.
QByteArray removeLenientPadding(QByteArray plaintext);

}  // namespace veyra
