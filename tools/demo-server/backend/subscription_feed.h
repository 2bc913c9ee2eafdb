#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

namespace veyra::demo {

// The Clash-style node list the subscription server hands out: twenty nodes covering every type
// the client supports (ss, vmess over TCP and WebSocket with TLS, trojan, vless over TCP,
// WebSocket, gRPC and Reality, anytls) and a few it does not (hysteria2, tuic). Nodes on an
// accepting port answer TCP connections; the others are refused.
class SubscriptionFeed {
public:
    SubscriptionFeed(QList<quint16> acceptingPorts, QList<quint16> refusingPorts);

    // The entries of "proxies", in order.
    const Json& proxies() const { return m_proxies; }
    // The YAML document: {"proxies": proxies()} in block style.
    QString yaml() const;
    // The same document with the list rotated by `shift` places and its last node left out.
    QString rotatedYaml(int shift) const;
    // The document of an account without a plan in force.
    static QString emptyYaml();
    // Block-style YAML of a JSON value (strings double-quoted).
    static QString toYaml(const Json& value, int indent = 0);

private:
    Json m_proxies;
};

}  // namespace veyra::demo
