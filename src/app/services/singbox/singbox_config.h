#pragma once

#include "panel/models/server.h"
#include "services/tunnel/tunnel_types.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace veyra {

// Builds the sing-box configuration document for one node or for an automatic selection among
// several. Pure: no input or output, no state. The result is indented JSON whose key order is
// part of the format the engine reads. A node whose "tls_settings" or "reality_config" is not a
// map makes the build throw AppError; callers turn that into their start-failure message.
class SingboxConfig {
public:
    // clashApiSecret guards the engine's control interface; callers send it as a bearer token.
    static QString build(const Server& server, const QStringList& appDirectDomains,
                         const QStringList& appProxyDomains, const QStringList& directRules,
                         const QStringList& proxyRules, bool lanEnabled, ProxyMode mode,
                         bool tunMode, const QString& userUuid, const QString& clashApiSecret);

    // servers: the ranked candidates (at most eight), members of a latency-test group "proxy".
    static QString buildAutoSelect(const QList<Server>& servers,
                                   const QStringList& appDirectDomains,
                                   const QStringList& appProxyDomains,
                                   const QStringList& directRules, const QStringList& proxyRules,
                                   bool lanEnabled, ProxyMode mode, bool tunMode,
                                   const QString& userUuid, const QString& clashApiSecret);

    // A fresh control-interface secret: 32 lowercase hexadecimal characters.
    static QString makeClashApiSecret();
};

}  // namespace veyra
