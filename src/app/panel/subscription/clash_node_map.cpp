/*
 * Maps one Clash proxy entry, already read from YAML into JSON, to a flat node map. valueOf and
 * mapOf turn missing or wrongly shaped values into null or an empty map, so most odd fields give
 * null node keys instead of errors. Only the entry's own shape and its "name", "type" and "server"
 * text fields throw. clashProxyToNodeMap sets the shared keys, then one per-type function adds the
 * protocol keys.
 */
#include "panel/subscription/clash_node_map.h"

#include "panel/models/json_read.h"
#include "panel/subscription/subscription_error.h"

#include <QString>

namespace veyra {
namespace {

// A shared empty mapping, so mapOf can return a reference without building a new object.
const Json kEmptyMap = Json::object();

// The value under key, or null when absent (entries are maps; anything else reads as empty).
const Json& valueOf(const Json& map, const char* key) {
    // This is function-local static so the returned reference stays valid after the call.
    static const Json null;
    if (!map.is_object()) {
        return null;
    }
    const auto found = map.find(key);
    return found == map.end() ? null : *found;
}

// A nested options map: only a mapping counts, anything else is empty.
const Json& mapOf(const Json& map, const char* key) {
    const Json& value = valueOf(map, key);
    return value.is_object() ? value : kEmptyMap;
}

// value, or fallback when it is absent or null.
Json orElse(const Json& value, Json fallback) {
    // Only null counts as missing. An empty string or false is kept as it is, so password "" stays
    // "".
    return value.is_null() ? fallback : value;
}

// Accepts a boolean true or the exact string "true". "True", "yes" and 1 all count as false.
bool isTrue(const Json& value) {
    return (value.is_boolean() && value.get<bool>()) ||
           (value.is_string() && value.get_ref<const std::string&>() == "true");
}

// "name", "type" and "server" must be strings when given at all.
std::optional<std::string> textField(const Json& entry, const char* key, qint64 index) {
    // A null value counts the same as a missing key. The index in the message is 1-based.
    const Json& value = valueOf(entry, key);
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        throw SubscriptionError(QStringLiteral("第 %1 个节点的 %2 不是字符串")
                                    .arg(index + 1)
                                    .arg(QString::fromUtf8(key)));
    }
    return value.get<std::string>();
}

// An integer goes through JsonRead::integerValue and gives 0 when that yields none. A string is
// read as decimal, so "443" gives 443 and "443a" gives 0. Any other type gives 0, which the caller
// treats as no port.
qint64 portOf(const Json& value) {
    if (value.is_number_integer()) {
        return JsonRead::integerValue(value).value_or(0);
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 port = toQString(value.get_ref<const std::string&>()).toLongLong(&ok, 10);
        return ok ? port : 0;
    }
    return 0;
}

void addShadowsocks(Json& node, const Json& entry) {
    // The defaults apply only when the key is absent or null.
    node["cipher"] = orElse(valueOf(entry, "cipher"), "aes-256-gcm");
    node["password"] = orElse(valueOf(entry, "password"), "");
}

void addVmess(Json& node, const Json& entry) {
    const Json& ws = mapOf(entry, "ws-opts");
    node["uuid"] = orElse(valueOf(entry, "uuid"), "");
    // alterId wins over alter_id, and the value is 0 when both are missing.
    node["alter_id"] = orElse(valueOf(entry, "alterId"), orElse(valueOf(entry, "alter_id"), 0));
    node["network"] = orElse(valueOf(entry, "network"), "tcp");
    node["path"] = valueOf(ws, "path");
    node["host2"] = valueOf(mapOf(ws, "headers"), "Host");
    // tls becomes the string "tls" or null, never a boolean.
    node["tls"] = isTrue(valueOf(entry, "tls")) ? Json("tls") : Json();
    node["sni"] = valueOf(entry, "servername");
}

void addTrojan(Json& node, const Json& entry) {
    node["password"] = orElse(valueOf(entry, "password"), "");
    // Unlike vmess and vless, tls is copied as it stands, with no isTrue check.
    node["tls"] = valueOf(entry, "tls");
    node["sni"] = valueOf(entry, "sni");
}

void addVless(Json& node, const Json& entry) {
    const Json& ws = mapOf(entry, "ws-opts");
    const Json& reality = mapOf(entry, "reality-opts");
    node["uuid"] = orElse(valueOf(entry, "uuid"), "");
    node["network"] = orElse(valueOf(entry, "network"), "tcp");
    // The ws-opts path comes first, so a grpc node with no ws path carries its service name in
    // path.
    node["path"] =
        orElse(valueOf(ws, "path"), valueOf(mapOf(entry, "grpc-opts"), "grpc-service-name"));
    node["host2"] = valueOf(mapOf(ws, "headers"), "Host");
    // Any non-empty reality-opts mapping sets tls to "reality" whatever the tls key says.
    if (!reality.empty()) {
        node["tls"] = "reality";
    } else {
        node["tls"] = isTrue(valueOf(entry, "tls")) ? Json("tls") : Json();
    }
    node["sni"] = valueOf(entry, "servername");
    node["fingerprint"] = valueOf(entry, "client-fingerprint");
    node["reality_pbk"] = valueOf(reality, "public-key");
    node["reality_short_id"] = valueOf(reality, "short-id");
    node["flow"] = valueOf(entry, "flow");
}

void addAnyTls(Json& node, const Json& entry) {
    node["password"] = orElse(valueOf(entry, "password"), "");
    node["tls"] = valueOf(entry, "tls");
    // servername wins over sni when both are given.
    node["sni"] = orElse(valueOf(entry, "servername"), valueOf(entry, "sni"));
}

}  // namespace

std::optional<Json> clashProxyToNodeMap(const Json& entry, qint64 index) {
    if (!entry.is_object()) {
        throw SubscriptionError(QStringLiteral("第 %1 个节点不是映射").arg(index + 1));
    }
    // A missing type reads as an empty string. It then matches no branch below and the entry is
    // skipped.
    const std::string type = textField(entry, "type", index).value_or(std::string());
    // The fallback name is 1-based, so the entry at index 0 becomes "Node 1".
    const std::string name =
        textField(entry, "name", index).value_or("Node " + std::to_string(index + 1));
    const std::string server = textField(entry, "server", index).value_or(std::string());
    const qint64 port = portOf(valueOf(entry, "port"));
    // A missing server or an unreadable port skips the entry before its type is looked at.
    if (server.empty() || port == 0) {
        return std::nullopt;
    }

    using AddKeys = void (*)(Json&, const Json&);
    AddKeys addKeys = nullptr;
    // The match is exact and case-sensitive, so "SS" or "shadowsocks" gives none.
    if (type == "ss") {
        addKeys = addShadowsocks;
    } else if (type == "vmess") {
        addKeys = addVmess;
    } else if (type == "trojan") {
        addKeys = addTrojan;
    } else if (type == "vless") {
        addKeys = addVless;
    } else if (type == "anytls") {
        addKeys = addAnyTls;
    } else {
        return std::nullopt;
    }

    Json node = Json::object();
    node["id"] = index + 1;
    node["name"] = name;
    node["host"] = server;
    node["port"] = port;
    // rate and tags are not taken from the entry. Every node gets "1.0" and an empty list.
    node["rate"] = "1.0";
    node["tags"] = Json::array();
    node["type"] = type;
    addKeys(node, entry);
    return node;
}

}  // namespace veyra
