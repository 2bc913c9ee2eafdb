#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

namespace veyra {

class CertificateAuthority;

// A certificate authority made for the tests, with one server certificate it signed for
// "127.0.0.1" and "localhost". Generated on first use and kept for the rest of the process.
class TestCa {
public:
    // The CA that tests trust through the clients' extra CA setting.
    static const TestCa& shared();
    // An independent CA that nothing trusts, for bad-certificate cases.
    static const TestCa& untrusted();
    // The shared CA again, but its server certificate names only "other.veyra.test": a trusted
    // chain presented for the wrong host.
    static const TestCa& misnamed();

    QSslCertificate caCertificate() const { return m_caCertificate; }
    QSslCertificate serverCertificate() const { return m_serverCertificate; }
    QSslKey serverKey() const { return m_serverKey; }
    QByteArray caPem() const { return m_caCertificate.toPem(); }
    // Writes the CA certificate as PEM (for settings that name a CA file).
    bool writeCaPem(const QString& path) const;

private:
    TestCa(const CertificateAuthority& ca, const QByteArray& serverName,
           const QByteArray& subjectAltNames);

    QSslCertificate m_caCertificate;
    QSslCertificate m_serverCertificate;
    QSslKey m_serverKey;
};

}  // namespace veyra
