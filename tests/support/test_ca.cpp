/*
 * Builds the three TestCa fixtures lazily as function-local statics, so each certificate authority
 * and server certificate is generated once per process and then reused by every test. shared and
 * misnamed sign with the same authority from sharedAuthority, so a client that trusts it meets
 * both, while untrusted uses its own separately generated authority. Each TestCa keeps the CA
 * certificate, the issued server certificate and that certificate's key.
 */
#include "support/test_ca.h"

#include "devnet/certificate_authority.h"

#include <QFile>

namespace veyra {

namespace {

constexpr char kLoopbackName[] = "127.0.0.1";
constexpr char kLoopbackAltNames[] = "IP:127.0.0.1,DNS:localhost";

// Generation is costly, so it runs only on the first call; C++ runs a function-local static's
// initializer once, even when first calls overlap.
const CertificateAuthority& sharedAuthority() {
    static const CertificateAuthority ca =
        CertificateAuthority::generate("Veyra Test CA", "Veyra tests");
    return ca;
}

}  // namespace

TestCa::TestCa(const CertificateAuthority& ca, const QByteArray& serverName,
               const QByteArray& subjectAltNames) {
    const IssuedCertificate server =
        ca.issueServerCertificate(serverName, "Veyra tests", subjectAltNames);
    m_caCertificate = ca.certificate();
    m_serverCertificate = server.certificate;
    m_serverKey = server.key;
}

const TestCa& TestCa::shared() {
    static const TestCa ca(sharedAuthority(), kLoopbackName, kLoopbackAltNames);
    return ca;
}

const TestCa& TestCa::untrusted() {
    static const CertificateAuthority authority =
        CertificateAuthority::generate("Veyra Untrusted Test CA", "Veyra tests");
    static const TestCa ca(authority, kLoopbackName, kLoopbackAltNames);
    return ca;
}

const TestCa& TestCa::misnamed() {
    static const TestCa ca(sharedAuthority(), "other.veyra.test", "DNS:other.veyra.test");
    return ca;
}

bool TestCa::writeCaPem(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const QByteArray pem = caPem();
    // A short write counts as failure: true only when every PEM byte was written.
    return file.write(pem) == pem.size();
}

}  // namespace veyra
