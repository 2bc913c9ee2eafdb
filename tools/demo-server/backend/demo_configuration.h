#pragma once

#include "backend/state_files.h"
#include "core/json.h"

#include <QString>

namespace veyra::demo {

// Where the backend answers. One HTTPS port plays every party; the client tells them apart by
// host name: the panel and the subscription server on "127.0.0.1:<port>", the relay on
// "localhost:<port>". A plain-HTTP port answers the engine's connectivity check.
struct DemoAddresses {
    quint16 httpsPort = 0;
    quint16 httpPort = 0;

    QString panelDomain() const;
    QString relayDomain() const;
    QString subscribeDomain() const;
    QString panelBaseUrl() const;  // "https://" + panelDomain()
    QString connectivityCheckUrl() const;
    QString engineCheckUrl() const;
    QString addressEchoUrl() const;
    QString chatLoaderUrl() const;
    QStringList configCandidates() const;  // on the panel host, then on the relay host
};

// The payload of the remote configuration document: the three domains pointing here, the
// subscription salt, feature flags and the newest app version.
Json configPayload(const DemoAddresses& addresses, const DemoSecrets& secrets);

// The developer-overrides settings a client needs to use this backend (the keys the client's
// build settings accept).
Json developerOverrides(const DemoAddresses& addresses, const DemoSecrets& secrets,
                        const QString& caFile);

}  // namespace veyra::demo
