#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace veyra {

// Seals cache texts before they go to the preferences store, which is a plain file: the cached
// account holds the node credential and the node list holds node passwords. AES-256-GCM with a
// fresh nonce per text, under a key that lives only in the secure store.
class CacheSeal {
public:
    // A fresh key as text (64 hexadecimal characters), for the secure store.
    static QString newKeyText();
    // The key bytes of a stored key text; nothing when the text is not a key.
    static std::optional<QByteArray> keyFromText(const QString& keyText);

    // "sealed1:" and the standard Base64 of nonce, ciphertext and tag.
    static QString seal(const QByteArray& key, const QByteArray& plaintext);
    // The plaintext; nothing when the text is not sealed, or not under this key, or altered.
    static std::optional<QByteArray> open(const QByteArray& key, const QString& sealed);
};

}  // namespace veyra
