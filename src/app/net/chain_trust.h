#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace veyra {

// Whether the chain a server presented for host (leaf first, as TLS sends it) is trusted by
// the given authorities alone: every signature checks up to one of them, every certificate is
// within its validity period, and the leaf names host (a name or an IP address) for server use.
// Certificates the server appended are only candidates for intermediates, never anchors, so a
// copy of a trusted CA at the end of a foreign chain earns nothing. False for an empty chain or
// no authorities.
bool isChainTrustedBy(const QList<QSslCertificate>& chain, const QString& host,
                      const QList<QSslCertificate>& authorities);

}  // namespace veyra
