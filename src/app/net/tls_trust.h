#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

namespace veyra {

// The TLS settings of one client: the usual peer verification against the system's CAs, plus
// the given extra CAs. There is deliberately no way to relax verification.
QSslConfiguration clientTlsConfiguration(const QList<QSslCertificate>& extraCaCertificates);

// The CA certificates of a PEM file, read now. Startup reads the build settings' extra CA file
// once with this and hands the list to every client through HttpClientOptions. Empty for an
// empty path; a file that is missing, unreadable or holds no certificate gives an empty list
// and one console line.
QList<QSslCertificate> loadCaCertificates(const QString& pemFile);

}  // namespace veyra
