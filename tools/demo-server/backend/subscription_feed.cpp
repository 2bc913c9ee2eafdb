/*
 * Builds a fixed list of twenty proxy node descriptions once, in the constructor, and renders it
 * as block-style YAML. Every node points at the loopback address. A PortPool hands each node the
 * next port from the accepting or the refusing list, depending on whether that node should be
 * reachable, so the list order decides which port each node gets. toYaml is a small recursive
 * JSON-to-YAML writer used by both yaml() and rotatedYaml().
 */
#include "backend/subscription_feed.h"

namespace veyra::demo {
namespace {

const std::string kServer = "127.0.0.1";
const std::string kUuid = "5f0c2a8e-7c1b-4e7a-9d2f-1b6a3c9e4d10";
const std::string kSni = "demo.veyra.test";

// Two independent round-robin cursors, one per list; a cursor advances only when its own list is
// used.
class PortPool {
public:
    PortPool(QList<quint16> accepting, QList<quint16> refusing)
        : m_accepting(std::move(accepting)), m_refusing(std::move(refusing)) {}
    // A port that accepts when reachable is true, else one that refuses; cycles when short.
    int next(bool reachable) {
        QList<quint16>& pool = reachable ? m_accepting : m_refusing;
        int& index = reachable ? m_acceptingIndex : m_refusingIndex;
        if (pool.isEmpty()) {
            return 1;  // nothing listens on port 1 of the loopback interface
        }
        // With accepting ports {A, B, C}, the reachable nodes receive A, B, C, A, B and so on, in
        // list order.
        return pool[index++ % pool.size()];
    }

private:
    QList<quint16> m_accepting;
    QList<quint16> m_refusing;
    int m_acceptingIndex = 0;
    int m_refusingIndex = 0;
};

// Every node shares the loopback server; the builders below add the fields for each type.
Json node(const char* name, const char* type, int port) {
    return {{"name", name}, {"type", type}, {"server", kServer}, {"port", port}};
}

Json wsOptions(const char* path) {
    // The WebSocket Host header carries the same name the TLS nodes use as their server name.
    return {{"path", path}, {"headers", {{"Host", kSni}}}};
}

Json buildProxies(PortPool& ports) {
    Json list = Json::array();
    const auto ss = [&](const char* name, const char* cipher, bool reachable) {
        Json entry = node(name, "ss", ports.next(reachable));
        entry["cipher"] = cipher;
        entry["password"] = "demo-ss-password";
        return entry;
    };
    const auto vmess = [&](const char* name, bool ws, bool tls, bool reachable) {
        Json entry = node(name, "vmess", ports.next(reachable));
        entry["uuid"] = kUuid;
        entry["alterId"] = 0;
        entry["cipher"] = "auto";
        entry["network"] = ws ? "ws" : "tcp";
        if (ws) {
            entry["ws-opts"] = wsOptions("/vmess");
        }
        if (tls) {
            entry["tls"] = true;
            entry["servername"] = kSni;
        }
        return entry;
    };
    const auto trojan = [&](const char* name, bool reachable) {
        Json entry = node(name, "trojan", ports.next(reachable));
        entry["password"] = "demo-trojan-password";
        entry["sni"] = kSni;
        return entry;
    };
    const auto vless = [&](const char* name, const char* network, bool reachable) {
        Json entry = node(name, "vless", ports.next(reachable));
        entry["uuid"] = kUuid;
        entry["network"] = network;
        entry["tls"] = true;
        entry["servername"] = kSni;
        entry["client-fingerprint"] = "chrome";
        // Compares by content, since network is a C string. "tcp", and any other value, gets the
        // vision flow instead of transport options.
        if (std::string(network) == "ws") {
            entry["ws-opts"] = wsOptions("/vless");
        } else if (std::string(network) == "grpc") {
            entry["grpc-opts"] = {{"grpc-service-name", "veyra-grpc"}};
        } else {
            entry["flow"] = "xtls-rprx-vision";
        }
        return entry;
    };
    const auto reality = [&](const char* name, bool reachable) {
        // Built as a vless TCP node, so it also carries TLS and the vision flow; its server name
        // is then replaced and Reality options are added.
        Json entry = vless(name, "tcp", reachable);
        entry["servername"] = "www.microsoft.com";
        entry["reality-opts"] = {{"public-key", "Z84J2IelR9ch3k8VtlVhhs5ycBUlXA7wHBWcBrjqnAw"},
                                 {"short-id", "6ba85179e30d4fc2"}};
        return entry;
    };
    const auto anytls = [&](const char* name, bool servername, bool reachable) {
        Json entry = node(name, "anytls", ports.next(reachable));
        entry["password"] = "demo-anytls-password";
        // The flag only picks the key name, so the feed holds anytls nodes with both spellings.
        entry[servername ? "servername" : "sni"] = kSni;
        return entry;
    };
    const auto unsupported = [&](const char* name, const char* type) {
        // Unsupported types always draw from the accepting ports.
        Json entry = node(name, type, ports.next(true));
        entry["password"] = "demo-password";
        return entry;
    };

    // Five nodes ask for a refusing port (香港 02, 新加坡 02, 英国 01, 法国 01, 印度 01). The other fifteen,
    // the unsupported ones included, take accepting ports.
    list.push_back(ss("香港 01 · SS", "aes-256-gcm", true));
    list.push_back(ss("香港 02 · SS", "chacha20-ietf-poly1305", false));
    list.push_back(vmess("日本 01 · VMess WS TLS", true, true, true));
    Json portAsText = vmess("日本 02 · VMess TCP", false, false, true);
    // The port becomes a JSON string, for example "40123" instead of 40123, which toYaml then
    // writes quoted.
    portAsText["port"] = std::to_string(portAsText["port"].get<int>());  // some panels quote it
    list.push_back(portAsText);
    list.push_back(trojan("新加坡 01 · Trojan", true));
    list.push_back(trojan("新加坡 02 · Trojan", false));
    list.push_back(vless("美国 01 · VLESS TCP", "tcp", true));
    list.push_back(vless("美国 02 · VLESS WS", "ws", true));
    list.push_back(vless("台湾 01 · VLESS gRPC", "grpc", true));
    list.push_back(reality("韩国 01 · VLESS Reality", true));
    list.push_back(reality("英国 01 · VLESS Reality", false));
    list.push_back(anytls("德国 01 · AnyTLS", false, true));
    list.push_back(anytls("法国 01 · AnyTLS", true, false));
    list.push_back(unsupported("香港 03 · Hysteria2", "hysteria2"));
    list.push_back(unsupported("日本 03 · TUIC", "tuic"));
    list.push_back(ss("荷兰 01 · SS", "aes-128-gcm", true));
    list.push_back(vmess("加拿大 01 · VMess WS", true, false, true));
    list.push_back(trojan("澳大利亚 01 · Trojan", true));
    list.push_back(vless("印度 01 · VLESS gRPC", "grpc", false));
    list.push_back(unsupported("美国 03 · Hysteria2", "hysteria2"));
    return list;
}

}  // namespace

SubscriptionFeed::SubscriptionFeed(QList<quint16> acceptingPorts, QList<quint16> refusingPorts) {
    PortPool ports(std::move(acceptingPorts), std::move(refusingPorts));
    m_proxies = buildProxies(ports);
}

QString SubscriptionFeed::yaml() const {
    return toYaml(Json{{"proxies", m_proxies}});
}

QString SubscriptionFeed::rotatedYaml(int shift) const {
    Json rotated = Json::array();
    const int count = static_cast<int>(m_proxies.size());
    // Only count - 1 positions are filled. With 20 nodes and shift 3, the output runs from index 3
    // to 19 and then 0 and 1, leaving out index 2.
    for (int i = 0; i + 1 < count; ++i) {
        rotated.push_back(m_proxies[static_cast<size_t>((i + shift) % count)]);
    }
    return toYaml(Json{{"proxies", rotated}});
}

QString SubscriptionFeed::emptyYaml() {
    return QStringLiteral("proxies: []\n");
}

QString SubscriptionFeed::toYaml(const Json& value, int indent) {
    const QString pad(indent, u' ');
    QString text;
    // An empty object becomes "{}". When it is a mapping's value, the caller places it after "key:
    // ".
    if (value.is_object() && value.empty()) {
        return QStringLiteral("{}\n");
    }
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            text += pad + toQString(key) + u':';
            // Non-empty containers start on the next line, two spaces deeper; scalars and empty
            // containers stay on the key's line.
            if ((member.is_object() || member.is_array()) && !member.empty()) {
                text += u'\n' + toYaml(member, indent + 2);
            } else {
                text += u' ' + toYaml(member, 0);
            }
        }
        return text;
    }
    if (value.is_array()) {
        if (value.empty()) {
            return QStringLiteral("[]\n");
        }
        for (const Json& element : value) {
            // Scalars and empty objects go inline after "- ". Scalars come out as value.dump()
            // writes them, such as "a", 443, true or null.
            if (!element.is_object() || element.empty()) {
                text += pad + QStringLiteral("- ") + toYaml(element, 0);
                continue;
            }
            // "- " then the mapping's first line; the rest indented under it.
            QString item = toYaml(element, indent + 2);
            // At indent 0, {"name":"a","port":1} renders as "  name: \"a\"\n  port: 1\n".
            // Replacing its first two spaces with "- " gives "- name: \"a\"\n  port: 1\n".
            item.replace(0, indent + 2, pad + QStringLiteral("- "));
            text += item;
        }
        return text;
    }
    // Strings as JSON strings: a valid double-quoted YAML scalar.
    return toQString(value.dump()) + u'\n';
}

}  // namespace veyra::demo
