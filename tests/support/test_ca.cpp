#include "support/test_ca.h"

#include "devnet/certificate_authority.h"

#include <QFile>

namespace veyra {

TestCa::TestCa(const QByteArray& commonName) {
    const CertificateAuthority ca = CertificateAuthority::generate(commonName, "Veyra tests");
    const IssuedCertificate server =
        ca.issueServerCertificate("127.0.0.1", "Veyra tests", "IP:127.0.0.1,DNS:localhost");
    m_caCertificate = ca.certificate();
    m_serverCertificate = server.certificate;
    m_serverKey = server.key;
}

const TestCa& TestCa::shared() {
    static const TestCa ca("Veyra Test CA");
    return ca;
}

const TestCa& TestCa::untrusted() {
    static const TestCa ca("Veyra Untrusted Test CA");
    return ca;
}

bool TestCa::writeCaPem(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    const QByteArray pem = caPem();
    return file.write(pem) == pem.size();
}

}  // namespace veyra
