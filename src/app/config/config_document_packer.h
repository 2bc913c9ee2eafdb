#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QString>

namespace veyra {

// The operator's side of the remote configuration document: {"sign": hexadecimal RSA-SHA256
// signature of the payload's canonical text, "data": payload} as compact UTF-8 JSON, encrypted
// as nonce + AES-256-GCM ciphertext + tag under keyHex with a fresh nonce. With the placeholder
// key the signed document is returned as plain JSON, as such a build reads it.
// Throws AppError when the payload is not an object or the key is not 64 hexadecimal
// characters, CryptoError when the private key does not parse.
QByteArray packConfigDocument(const Json& payload, const QByteArray& signingPrivateKeyPem,
                              const QString& keyHex);

}  // namespace veyra
