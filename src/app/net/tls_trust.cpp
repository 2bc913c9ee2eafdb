/*
 * Sets up the client's TLS verification and a narrow extra trust path. Replies start from the
 * default configuration with peer verification on. A reply may be let through only when every
 * certificate error it reports is of the unknown-authority kind and its presented chain checks out
 * against a given CA list. The CA list comes from a PEM file read once.
 */
#include "net/tls_trust.h"

#include "net/chain_trust.h"

#include <QDebug>
#include <QFile>
#include <QNetworkReply>

namespace veyra {

QSslConfiguration clientTlsConfiguration() {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return configuration;
}

bool isUnknownAuthorityOnly(const QList<QSslError>& errors) {
    // An empty list gives false, so a handshake that reported nothing is never treated as
    // ignorable.
    if (errors.isEmpty()) {
        return false;
    }
    for (const QSslError& error : errors) {
        switch (error.error()) {
            case QSslError::UnableToGetIssuerCertificate:
            case QSslError::UnableToGetLocalIssuerCertificate:
            case QSslError::UnableToVerifyFirstCertificate:
            case QSslError::SelfSignedCertificate:
            case QSslError::SelfSignedCertificateInChain:
            case QSslError::CertificateUntrusted:
                break;
            // Any other error, such as an expiry or a host-name mismatch, rules the whole list
            // out.
            default:
                return false;
        }
    }
    return true;
}

void trustExtraAuthorities(QNetworkReply* reply,
                           const QList<QSslCertificate>& extraCaCertificates) {
    if (extraCaCertificates.isEmpty()) {
        return;
    }
    // The list is captured by value and the reply is the connection's context, so the handler
    // lives exactly as long as the reply.
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [reply, extraCaCertificates](const QList<QSslError>& errors) {
                         if (isUnknownAuthorityOnly(errors) &&
                             isChainTrustedBy(reply->sslConfiguration().peerCertificateChain(),
                                              reply->url().host(), extraCaCertificates)) {
                             // Only the errors just reported are ignored, not every future error
                             // on this reply.
                             reply->ignoreSslErrors(errors);
                         }
                     });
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
