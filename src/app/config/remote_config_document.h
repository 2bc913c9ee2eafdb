#pragma once

#include "core/json.h"

#include <QByteArray>
#include <QString>

namespace veyra {

// The steps that turn a fetched configuration body into a verified document. Each throws
// AppError (or a subclass) with the text the load ends with; none puts key material or
// decrypted bytes into a message.

// The smallest body that can be decrypted: the nonce and the tag around an empty ciphertext.
constexpr qsizetype kMinimumConfigBodySize = 28;

// Whether the configuration key is the unset placeholder (the body is then plain JSON).
bool isPlaceholderConfigKey(const QString& keyHex);

// Splits the body into nonce, ciphertext and tag and decrypts it with AES-256-GCM; returns the
// body unchanged when the key is the placeholder.
QByteArray decryptConfigBody(const QByteArray& body, const QString& keyHex);

// Decodes the plaintext as UTF-8 JSON text and requires one object.
Json decodeConfigDocument(const QByteArray& plaintext);

// Checks the document's "sign" over the canonical text of its "data" object with the PEM
// public key.
void verifyConfigSignature(const Json& document, const QByteArray& publicKeyPem);

}  // namespace veyra
