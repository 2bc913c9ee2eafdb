#include "devnet/certificate_authority.h"

#include "crypto/openssl_handles.h"

#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <string>

namespace veyra {
namespace {

using CertificatePtr = std::unique_ptr<X509, openssl::Deleter<&X509_free>>;

void check(bool ok, const char* what) {
    if (!ok) {
        openssl::clearErrors();
        throw std::runtime_error(std::string("certificate authority: ") + what);
    }
}

openssl::Key makeKey() {
    openssl::Key key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation failed");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    check(ext != nullptr, "bad extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

void addNameEntry(X509_NAME* name, const char* field, const QByteArray& value) {
    X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, openssl::bytes(value.constData()), -1,
                               -1, 0);
}

CertificatePtr makeCertificate(EVP_PKEY* subjectKey, const QByteArray& commonName,
                               const QByteArray& organization) {
    CertificatePtr cert(X509_new());
    check(cert != nullptr, "X509_new failed");
    X509_set_version(cert.get(), 2);

    unsigned char serial[16];
    check(RAND_bytes(serial, sizeof serial) == 1, "no random serial");
    serial[0] &= 0x7f;  // positive
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);

    // Back-dated a day so clock differences never make it "not yet valid".
    X509_time_adj_ex(X509_getm_notBefore(cert.get()), -1, 0, nullptr);
    X509_time_adj_ex(X509_getm_notAfter(cert.get()), 3650, 0, nullptr);
    X509_set_pubkey(cert.get(), subjectKey);

    X509_NAME* name = X509_get_subject_name(cert.get());
    addNameEntry(name, "O", organization);
    addNameEntry(name, "CN", commonName);
    return cert;
}

QByteArray readBio(BIO* bio) {
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(size));
}

QByteArray certificateToPem(X509* cert) {
    openssl::Bio bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_X509(bio.get(), cert) == 1, "PEM write failed");
    return readBio(bio.get());
}

QByteArray keyToPem(EVP_PKEY* key) {
    openssl::Bio bio(BIO_new(BIO_s_mem()));
    check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "PEM write failed");
    return readBio(bio.get());
}

openssl::Bio memoryBio(const QByteArray& pem) {
    openssl::Bio bio(BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size())));
    check(bio != nullptr, "BIO_new_mem_buf failed");
    return bio;
}

}  // namespace

CertificateAuthority::CertificateAuthority(std::shared_ptr<EVP_PKEY> key,
                                           std::shared_ptr<X509> certificate)
    : m_key(std::move(key)), m_certificate(std::move(certificate)) {}

CertificateAuthority CertificateAuthority::generate(const QByteArray& commonName,
                                                    const QByteArray& organization) {
    openssl::Key key = makeKey();
    CertificatePtr ca = makeCertificate(key.get(), commonName, organization);
    X509_set_issuer_name(ca.get(), X509_get_subject_name(ca.get()));
    addExtension(ca.get(), ca.get(), NID_basic_constraints, "critical,CA:TRUE");
    addExtension(ca.get(), ca.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(ca.get(), ca.get(), NID_subject_key_identifier, "hash");
    check(X509_sign(ca.get(), key.get(), EVP_sha256()) > 0, "CA signing failed");
    return CertificateAuthority(std::shared_ptr<EVP_PKEY>(key.release(), EVP_PKEY_free),
                                std::shared_ptr<X509>(ca.release(), X509_free));
}

CertificateAuthority CertificateAuthority::fromPem(const QByteArray& certificatePem,
                                                   const QByteArray& privateKeyPem) {
    openssl::Bio certificateBio = memoryBio(certificatePem);
    CertificatePtr cert(PEM_read_bio_X509(certificateBio.get(), nullptr, nullptr, nullptr));
    check(cert != nullptr, "the CA certificate does not parse");
    openssl::Bio keyBio = memoryBio(privateKeyPem);
    // An empty pass phrase: an encrypted key fails instead of prompting.
    openssl::Key key(
        PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, const_cast<char*>("")));
    check(key != nullptr, "the CA key does not parse");
    check(X509_check_private_key(cert.get(), key.get()) == 1, "the CA key does not match");
    return CertificateAuthority(std::shared_ptr<EVP_PKEY>(key.release(), EVP_PKEY_free),
                                std::shared_ptr<X509>(cert.release(), X509_free));
}

IssuedCertificate CertificateAuthority::issueServerCertificate(
    const QByteArray& commonName, const QByteArray& organization,
    const QByteArray& subjectAltNames) const {
    openssl::Key key = makeKey();
    CertificatePtr server = makeCertificate(key.get(), commonName, organization);
    X509* ca = m_certificate.get();
    X509_set_issuer_name(server.get(), X509_get_subject_name(ca));
    addExtension(server.get(), ca, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(server.get(), ca, NID_key_usage, "critical,digitalSignature");
    addExtension(server.get(), ca, NID_ext_key_usage, "serverAuth");
    addExtension(server.get(), ca, NID_subject_alt_name, subjectAltNames.constData());
    addExtension(server.get(), ca, NID_authority_key_identifier, "keyid:always");
    check(X509_sign(server.get(), m_key.get(), EVP_sha256()) > 0, "server signing failed");

    IssuedCertificate issued;
    issued.certificatePem = certificateToPem(server.get());
    issued.keyPem = keyToPem(key.get());
    issued.certificate = QSslCertificate(issued.certificatePem, QSsl::Pem);
    issued.key = QSslKey(issued.keyPem, QSsl::Ec, QSsl::Pem);
    check(!issued.certificate.isNull() && !issued.key.isNull(),
          "Qt could not read the generated PEM");
    return issued;
}

QSslCertificate CertificateAuthority::certificate() const {
    return QSslCertificate(certificatePem(), QSsl::Pem);
}

QByteArray CertificateAuthority::certificatePem() const {
    return certificateToPem(m_certificate.get());
}

QByteArray CertificateAuthority::privateKeyPem() const {
    return keyToPem(m_key.get());
}

}  // namespace veyra
