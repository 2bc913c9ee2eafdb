#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>

class QNetworkReply;

namespace veyra {

// The TLS settings of every client: the usual peer verification against the system's CAs, whose
// roots OpenSSL loads one by one as chains need them. There is deliberately no way to relax
// verification.
QSslConfiguration clientTlsConfiguration();

// Lets reply's connection through when its only fault is an authority the system does not know
// and the chain as presented verifies against extraCaCertificates alone (signatures, dates, the
// host's name). Handing the extra CAs to the TLS settings instead would end the on-demand loading
// and parse the whole system store into every process (about a megabyte).
void trustExtraAuthorities(QNetworkReply* reply, const QList<QSslCertificate>& extraCaCertificates);

// Whether every error says only that the chain does not end at a known authority.
bool isUnknownAuthorityOnly(const QList<QSslError>& errors);

// The CA certificates of a PEM file, read now. Startup reads the build settings' extra CA file
// once with this and hands the list to every client through HttpClientOptions. Empty for an
// empty path; a file that is missing, unreadable or holds no certificate gives an empty list
// and one console line.
QList<QSslCertificate> loadCaCertificates(const QString& pemFile);

}  // namespace veyra
