#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace veyra {

// The TLS settings of one client: the usual peer verification against the system's CAs, plus
// the given extra CAs. There is deliberately no way to relax verification.
QSslConfiguration clientTlsConfiguration(const QList<QSslCertificate>& extraCaCertificates);

}  // namespace veyra
