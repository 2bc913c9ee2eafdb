#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>

namespace veyra {

// One proxy node, always built from a node map (a subscription entry mapped by the
// subscription parser, or an entry of the node cache). The map itself is kept as raw() so that
// the cache can store it unchanged.
class Server {
public:
    // Reads the node map leniently: "id", "port" and "alter_id" may be integers or texts holding
    // one; other values become their text ("text of" a number or boolean is its written form).
    // Throws PanelFormatError when json is not an object or a text field holds a list or a map.
    static Server fromJson(const Json& json);

    qint64 id() const { return m_id; }
    const QString& name() const { return m_name; }
    const QString& type() const { return m_type; }  // lower case
    const QString& host() const { return m_host; }
    qint64 port() const { return m_port; }  // 0 when unknown
    const QString& rate() const { return m_rate; }
    const std::optional<QString>& uuid() const { return m_uuid; }
    const std::optional<qint64>& alterId() const { return m_alterId; }
    const std::optional<QString>& cipher() const { return m_cipher; }
    const std::optional<QString>& network() const { return m_network; }
    const std::optional<QString>& path() const { return m_path; }
    const std::optional<QString>& hostHeader() const { return m_hostHeader; }
    const std::optional<QString>& tls() const { return m_tls; }
    const std::optional<QString>& sni() const { return m_sni; }
    const std::optional<QString>& fingerprint() const { return m_fingerprint; }
    const std::optional<QString>& publicKey() const { return m_publicKey; }
    const std::optional<QString>& realityShortId() const { return m_realityShortId; }
    const std::optional<QString>& flow() const { return m_flow; }
    const std::optional<QString>& password() const { return m_password; }
    const Json& raw() const { return m_raw; }

    bool isReality() const;

    bool operator==(const Server&) const = default;

private:
    Server() = default;

    qint64 m_id = 0;
    QString m_name;
    QString m_type;
    QString m_host;
    qint64 m_port = 0;
    QString m_rate;
    std::optional<QString> m_uuid;
    std::optional<qint64> m_alterId;
    std::optional<QString> m_cipher;
    std::optional<QString> m_network;
    std::optional<QString> m_path;
    std::optional<QString> m_hostHeader;
    std::optional<QString> m_tls;
    std::optional<QString> m_sni;
    std::optional<QString> m_fingerprint;
    std::optional<QString> m_publicKey;
    std::optional<QString> m_realityShortId;
    std::optional<QString> m_flow;
    std::optional<QString> m_password;
    Json m_raw;
};

// The node list of one subscription.
class ServerListResult {
public:
    explicit ServerListResult(QList<Server> servers) : m_servers(std::move(servers)) {}

    const QList<Server>& servers() const { return m_servers; }

    bool operator==(const ServerListResult&) const = default;

private:
    QList<Server> m_servers;
};

}  // namespace veyra
