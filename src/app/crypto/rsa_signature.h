#pragma once

#include <QByteArray>

#include <openssl/types.h>

#include <memory>

namespace veyra {

// RSASSA-PKCS1-v1_5 with SHA-256. PEM texts are passed as bytes; nothing here ever prints them.

// Whether signature is a valid signature of message under the RSA key in publicKeyPem (an
// X.509 SubjectPublicKeyInfo block, "BEGIN PUBLIC KEY"). A signature of the wrong length or
// with the wrong padding is simply invalid. Throws CryptoError when the PEM is not an RSA
// public key.
bool rsaSha256Verify(const QByteArray& publicKeyPem, const QByteArray& message,
                     const QByteArray& signature);

// A parsed RSA public key, for callers that report a broken key apart from a bad signature.
class RsaPublicKey {
public:
    // Throws CryptoError when the PEM is not an RSA public key in SubjectPublicKeyInfo form.
    static RsaPublicKey fromPem(const QByteArray& pem);

    bool verifySha256(const QByteArray& message, const QByteArray& signature) const;

private:
    explicit RsaPublicKey(std::shared_ptr<EVP_PKEY> key) : m_key(std::move(key)) {}

    std::shared_ptr<EVP_PKEY> m_key;
};

// Signs message with an unencrypted RSA private key in PKCS#8 ("BEGIN PRIVATE KEY") or
// traditional ("BEGIN RSA PRIVATE KEY") PEM form. Throws CryptoError when the key does not
// parse or is not RSA; an encrypted key is refused rather than prompting for a pass phrase.
QByteArray rsaSha256Sign(const QByteArray& privateKeyPem, const QByteArray& message);

struct RsaKeyPair {
    QByteArray privateKeyPem;  // PKCS#8
    QByteArray publicKeyPem;   // X.509 SubjectPublicKeyInfo
};

// A fresh RSA key pair with a modulus of the given size (2048 bits by default).
RsaKeyPair generateRsaKeyPair(int bits = 2048);

}  // namespace veyra
