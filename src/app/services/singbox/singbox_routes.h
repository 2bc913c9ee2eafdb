#pragma once

#include "core/json.h"
#include "services/tunnel/tunnel_types.h"

#include <QStringList>

namespace veyra {

// The parts of the engine document that do not depend on the node: name resolution, the local
// inbounds and the routing rules.
class SingboxRoutes {
public:
    static Json dns();
    // The TUN inbound (when tunMode) followed by the mixed inbound on port 10808.
    static Json inbounds(bool lanEnabled, bool tunMode);
    static Json route(const QStringList& appDirectDomains, const QStringList& appProxyDomains,
                      const QStringList& directRules, const QStringList& proxyRules, ProxyMode mode,
                      bool tunMode);

    // A custom rule containing "/" is an address range; any other non-empty rule is a domain.
    static QStringList cidrEntries(const QStringList& rules);
    static QStringList domainEntries(const QStringList& rules);
    // example.com becomes .example.com; entries with a leading dot stay; duplicates stay.
    static QStringList normalisedDomains(const QStringList& domains);
};

}  // namespace veyra
