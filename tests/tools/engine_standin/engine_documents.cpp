#include "engine_documents.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace veyra::test {

namespace {

// Invalid JSON, or JSON that is not an object, gives an empty object rather than an error.
QJsonObject parse(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

// Everything except the outbounds, as the client writes it (secret added).
constexpr char kFrame[] = R"({
  "log": {"level": "info", "timestamp": true},
  "dns": {
    "servers": [
      {"type": "udp", "tag": "ali", "server": "223.5.5.5", "server_port": 53},
      {"type": "udp", "tag": "cloudflare", "server": "1.1.1.1", "server_port": 53, "detour": "proxy"}
    ],
    "rules": [{"domain_suffix": [".cn"], "server": "ali"}],
    "final": "cloudflare",
    "strategy": "prefer_ipv4"
  },
  "inbounds": [{"type": "mixed", "tag": "mixed-in", "listen": "127.0.0.1", "listen_port": 0}],
  "outbounds": [],
  "route": {
    "default_domain_resolver": "ali",
    "rules": [
      {"action": "sniff"},
      {"protocol": "dns", "action": "hijack-dns"},
      {"ip_cidr": ["127.0.0.0/8", "10.0.0.0/8", "172.16.0.0/12", "192.168.0.0/16", "100.64.0.0/10"], "outbound": "direct"},
      {"domain_suffix": [".cn", ".example.com"], "outbound": "direct"}
    ],
    "final": "proxy"
  },
  "experimental": {"clash_api": {"external_controller": "127.0.0.1:0", "secret": "0123456789abcdef0123456789abcdef"}}
})";

// The template's empty tag and port 0 are placeholders; both are overwritten by the inserts below.
QJsonObject vlessNode(const QString& tag, quint16 port) {
    QJsonObject node =
        parse(R"({"type": "vless", "tag": "", "server": "127.0.0.1", "server_port": 0,
        "uuid": "6f1c1b6e-3e8a-4c1e-9a55-0f3b8c2d9e11",
        "transport": {"type": "ws", "path": "/", "headers": {"Host": "cdn.example.com"}},
        "tls": {"enabled": true, "server_name": "cdn.example.com",
                "utls": {"enabled": true, "fingerprint": "chrome"}}})");
    node.insert(QStringLiteral("tag"), tag);
    node.insert(QStringLiteral("server_port"), port);
    return node;
}

// Same shape as vlessNode, but password-based and without a transport block.
QJsonObject trojanNode(const QString& tag, quint16 port) {
    QJsonObject node =
        parse(R"({"type": "trojan", "tag": "", "server": "127.0.0.1", "server_port": 0,
        "password": "secret-password",
        "tls": {"enabled": true, "server_name": "t.example.com",
                "utls": {"enabled": true, "fingerprint": "chrome"}}})");
    node.insert(QStringLiteral("tag"), tag);
    node.insert(QStringLiteral("server_port"), port);
    return node;
}

// The frame's route sends private ranges and some suffixes to "direct", so every document built
// here needs these two outbounds alongside the node tags.
QJsonArray withDirectAndBlock(QJsonArray outbounds) {
    outbounds.append(parse(R"({"type": "direct", "tag": "direct"})"));
    outbounds.append(parse(R"({"type": "block", "tag": "block"})"));
    return outbounds;
}

}  // namespace

QJsonObject EngineDocuments::singleNode() {
    QJsonObject document = parse(kFrame);
    document.insert(QStringLiteral("outbounds"),
                    withDirectAndBlock({vlessNode(QStringLiteral("proxy"), 443)}));
    return document;
}

// Outbounds become [group, node-0, node-1, direct, block], so index 1 is node-0, as in the
// header's "outbounds/1/tls/utls" example. The group names its members by tag, so the tags given
// to the builders must stay "node-0" and "node-1".
QJsonObject EngineDocuments::autoSelect(quint16 node0Port, quint16 node1Port) {
    QJsonObject group = parse(R"({"type": "urltest", "tag": "proxy",
        "outbounds": ["node-0", "node-1"], "url": "http://check.example/generate_204",
        "interval": "3m", "tolerance": 50})");
    QJsonObject document = parse(kFrame);
    document.insert(QStringLiteral("outbounds"),
                    withDirectAndBlock({group, vlessNode(QStringLiteral("node-0"), node0Port),
                                        trojanNode(QStringLiteral("node-1"), node1Port)}));
    return document;
}

QByteArray EngineDocuments::text(const QJsonObject& document) {
    return QJsonDocument(document).toJson(QJsonDocument::Indented);
}

namespace {

// Returns a rebuilt copy of current with the path's end set to value. Trace for "log/timestamp"
// with false: keys [log, timestamp] → recurse into the log object → keys [timestamp] → recurse
// with no keys left, which returns false → insert timestamp into a copy of log → insert that log
// into a copy of the root.
QJsonValue replaced(const QJsonValue& current, QStringList keys, const QJsonValue& value) {
    // At the end of the path, value replaces whatever was there. An undefined value goes back up
    // as a signal to remove the entry.
    if (keys.isEmpty()) {
        return value;
    }
    const QString key = keys.takeFirst();
    if (current.isArray()) {
        QJsonArray array = current.toArray();
        // Array steps take the key as an index; a key that is not a number gives index 0.
        const int index = key.toInt();
        const QJsonValue next = replaced(array.at(index), keys, value);
        if (next.isUndefined()) {
            // Removal shifts the later elements down by one.
            array.removeAt(index);
        } else {
            array.replace(index, next);
        }
        return array;
    }
    // Missing or non-object values become an empty object, which is how objects along the path get
    // created.
    QJsonObject object = current.toObject();
    const QJsonValue next = replaced(object.value(key), keys, value);
    if (next.isUndefined()) {
        object.remove(key);
    } else {
        object.insert(key, next);
    }
    return object;
}

}  // namespace

// The root is a Qt value type, so it is swapped for the rebuilt copy. A path without slashes, such
// as "inbounds", replaces a whole top-level entry.
void setAt(QJsonObject& root, const QString& path, const QJsonValue& value) {
    root = replaced(root, path.split(u'/'), value).toObject();
}

}  // namespace veyra::test
