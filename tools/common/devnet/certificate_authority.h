#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;
typedef struct x509_st X509;

namespace veyra {

// A server certificate with its private key, both also as PEM.
struct IssuedCertificate {
    QSslCertificate certificate;
    QSslKey key;
    QByteArray certificatePem;
    QByteArray keyPem;
};

// A small certificate authority for loopback servers (P-256 keys, SHA-256 signatures, ten years
// of validity back-dated by a day). Every failure throws std::runtime_error.
class CertificateAuthority {
public:
    static CertificateAuthority generate(const QByteArray& commonName,
                                         const QByteArray& organization);
    // An authority kept from an earlier run: its certificate and unencrypted private key.
    static CertificateAuthority fromPem(const QByteArray& certificatePem,
                                        const QByteArray& privateKeyPem);

    // A server certificate for commonName whose subject alternative names are given in OpenSSL's
    // configuration form, e.g. "IP:127.0.0.1,DNS:localhost".
    IssuedCertificate issueServerCertificate(const QByteArray& commonName,
                                             const QByteArray& organization,
                                             const QByteArray& subjectAltNames) const;

    QSslCertificate certificate() const;
    QByteArray certificatePem() const;
    QByteArray privateKeyPem() const;

private:
    CertificateAuthority(std::shared_ptr<EVP_PKEY> key, std::shared_ptr<X509> certificate);

    std::shared_ptr<EVP_PKEY> m_key;
    std::shared_ptr<X509> m_certificate;
};

}  // namespace veyra
