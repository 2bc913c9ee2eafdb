#pragma once

#include <QByteArray>
#include <QString>

namespace veyra {

// The subscription body: Base64 (either alphabet, padding optional) of a 16-byte IV followed by
// AES-128-CBC ciphertext, keyed per account from the operator's salt and the account's e-mail.
namespace subscription_cipher {

// HMAC-SHA256 (key: the salt's UTF-8, message: the lower-cased e-mail's UTF-8), first 16 bytes.
QByteArray deriveKey(const QString& salt, const QString& email);

// Decrypts a body as served; its surrounding white space is ignored, none is allowed inside.
// Throws SubscriptionError: "订阅数据格式错误" when fewer than 17 bytes decode; a Base64,
// decryption (a partial block) or UTF-8 failure otherwise — a wrong e-mail or salt usually ends
// in the last. Padding is removed leniently, as the servers pad loosely.
QString decrypt(const QString& body, const QString& email, const QString& salt);

// The inverse, with a fresh random IV: standard Base64 with padding.
QByteArray encrypt(const QString& plaintext, const QString& email, const QString& salt);

}  // namespace subscription_cipher
}  // namespace veyra
