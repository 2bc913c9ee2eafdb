#include "net/tls_trust.h"

#include "net/http_client.h"

#include <QDebug>
#include <QFile>

namespace veyra {
namespace {

const QList<QSslCertificate>& systemCaCertificates() {
    // Read once: loading the system store costs a noticeable moment.
    static const QList<QSslCertificate> certificates = QSslConfiguration::systemCaCertificates();
    return certificates;
}

}  // namespace

QSslConfiguration clientTlsConfiguration(const QList<QSslCertificate>& extraCaCertificates) {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!extraCaCertificates.isEmpty()) {
        // An explicit list ends Qt's on-demand loading of system roots, so they go in too.
        configuration.setCaCertificates(systemCaCertificates() + extraCaCertificates);
    }
    return configuration;
}

QList<QSslCertificate> loadCaCertificates(const QString& pemFile) {
    if (pemFile.isEmpty()) {
        return {};
    }
    QFile file(pemFile);
    QList<QSslCertificate> certificates;
    if (file.open(QIODevice::ReadOnly)) {
        certificates = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    }
    if (certificates.isEmpty()) {
        qWarning().noquote() << QStringLiteral("[net] extra CA file unreadable or empty: ") +
                                    pemFile;
    }
    return certificates;
}

}  // namespace veyra
