// Node maps come from untrusted subscription text or from the node cache, so every field is
// read leniently where the format allows it and refused with a message where it does not.
#include "panel/models/server.h"

#include "panel/models/json_read.h"

namespace veyra {

namespace {

// One map of the node (the node itself or one of its settings maps) with its path for messages.
class Section {
public:
    Section(const Json& map, QString path) : m_map(map), m_path(std::move(path)) {}

    // The first of the keys under node that holds a map; an empty map otherwise.
    static Section firstMap(const Section& node, std::initializer_list<const char*> keys) {
        static const Json empty = Json::object();
        for (const char* key : keys) {
            const Json* value = node.find(key);
            if (value && value->is_object()) {
                return Section(*value, node.pathOf(key));
            }
        }
        return Section(empty, node.m_path);
    }

    const Json* find(const char* key) const {
        const auto it = m_map.find(key);
        if (it == m_map.end() || it->is_null()) {
            return nullptr;
        }
        return &*it;
    }

    // A value's plain text: texts as they are, numbers and booleans written out, null as none.
    std::optional<QString> text(const char* key) const {
        const Json* value = find(key);
        if (!value) {
            return std::nullopt;
        }
        if (value->is_string()) {
            return toQString(value->get_ref<const std::string&>());
        }
        if (value->is_boolean() || value->is_number()) {
            return toQString(value->dump());
        }
        throw panelFormatError(pathOf(key), QStringLiteral("应为文本"));
    }

    // An integer, or a text holding one (surrounding spaces allowed).
    std::optional<qint64> integerOrDigits(const char* key) const {
        const Json* value = find(key);
        if (value && value->is_number_integer()) {
            return JsonRead::integerValue(*value);
        }
        if (value && value->is_string()) {
            bool ok = false;
            const qint64 number =
                toQString(value->get_ref<const std::string&>()).toLongLong(&ok, 10);
            if (ok) {
                return number;
            }
        }
        return std::nullopt;
    }

    QString pathOf(const char* key) const { return m_path + u'.' + QString::fromUtf8(key); }

private:
    const Json& m_map;
    QString m_path;
};

void fillIfNone(std::optional<QString>& slot, const Section& section, const char* key) {
    if (!slot) {
        slot = section.text(key);
    }
}

std::optional<QString> tlsOf(const Json* value) {
    if (value && value->is_string()) {
        const QString text = toQString(value->get_ref<const std::string&>());
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    if (value && value->is_number_integer()) {
        // A number too large for 64 bits is still not zero.
        const std::optional<qint64> number = JsonRead::integerValue(*value);
        return (number && *number == 0) ? QStringLiteral("none") : QStringLiteral("tls");
    }
    return std::nullopt;
}

}  // namespace

Server Server::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw panelFormatError(QStringLiteral("Server"), JsonRead::expectedObject());
    }
    const Section node(json, QStringLiteral("Server"));
    const Section tls = Section::firstMap(node, {"tls_settings", "reality_config"});
    const Section network =
        Section::firstMap(node, {"network_settings", "ws_settings", "xhttp_settings"});

    Server server;
    server.m_id = node.integerOrDigits("id").value_or(0);
    server.m_name = node.text("name").value_or(QString());
    server.m_type = node.text("type").value_or(QString()).toLower();
    server.m_host = node.text("host").value_or(QString());
    server.m_port = node.integerOrDigits("port").value_or(0);
    server.m_rate = node.text("rate").value_or(QStringLiteral("1.0"));
    server.m_uuid = node.text("uuid");
    server.m_alterId = node.integerOrDigits("alter_id");
    server.m_cipher = node.text("cipher");
    server.m_network = node.text("network");

    server.m_path = network.text("path");
    fillIfNone(server.m_path, node, "service_name");
    fillIfNone(server.m_path, node, "path");

    const Json* headers = network.find("headers");
    if (headers && headers->is_object()) {
        server.m_hostHeader = Section(*headers, network.pathOf("headers")).text("Host");
    }
    fillIfNone(server.m_hostHeader, node, "host2");

    server.m_tls = tlsOf(node.find("tls"));
    server.m_sni = tls.text("server_name");
    fillIfNone(server.m_sni, node, "server_name");
    fillIfNone(server.m_sni, node, "sni");
    server.m_fingerprint = tls.text("fingerprint");
    fillIfNone(server.m_fingerprint, node, "fingerprint");
    server.m_publicKey = tls.text("public_key");
    fillIfNone(server.m_publicKey, node, "reality_pbk");
    server.m_realityShortId = tls.text("short_id");
    fillIfNone(server.m_realityShortId, node, "reality_short_id");

    server.m_flow = node.text("flow");
    server.m_password = node.text("password");
    server.m_raw = json;
    return server;
}

bool Server::isReality() const {
    return m_tls == QStringLiteral("reality");
}

}  // namespace veyra
