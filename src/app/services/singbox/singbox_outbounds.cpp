// Node outbounds. Every key, default and order here is read by the engine, so the builders
// write exactly what the node carries and fall back only where the document format says so.
#include "services/singbox/singbox_outbounds.h"

#include "services/singbox/singbox_node_values.h"

#include <QStringList>

namespace veyra {

namespace {

// Wraps a Qt string as a JSON string value.
Json text(const QString& value) {
    return toStdString(value);
}

// The first non-empty of a field and the account UUID.
QString orAccount(const std::optional<QString>& field, const QString& userUuid) {
    // An empty field counts as missing, just like an absent one.
    return SingboxNodeValues::nonEmpty(field) ? *field : userUuid;
}

// The first non-empty field, else the raw value's text, else the account UUID.
QString orRawOrAccount(const std::optional<QString>& field, const std::optional<QString>& raw,
                       const QString& userUuid) {
    if (SingboxNodeValues::nonEmpty(field)) {
        return *field;
    }
    // Unlike the field, a raw text that is present but empty is returned as is; the account UUID
    // is used only when the raw value is absent.
    return raw.value_or(userUuid);
}

// Server, port and tag open every node outbound, after its type.
Json _outboundHead(const char* type, const Server& server) {
    // Keys go in as type, tag, server, server_port, and that is the order they are written.
    Json outbound = Json::object();
    outbound["type"] = type;
    // Every node outbound starts out tagged "proxy"; buildAutoSelect renames its members.
    outbound["tag"] = "proxy";
    outbound["server"] = text(server.host());
    outbound["server_port"] = server.port();
    return outbound;
}

Json _utls(const QString& fingerprint) {
    Json utls = Json::object();
    utls["enabled"] = true;
    utls["fingerprint"] = text(fingerprint);
    return utls;
}

Json _tlsHead(const SingboxNodeValues& values) {
    Json tls = Json::object();
    tls["enabled"] = true;
    tls["server_name"] = text(values.serverName());
    return tls;
}

Json _h3() {
    return Json::array({"h3"});
}

Json _buildTransport(const Server& server, const SingboxNodeValues& values,
                     const QString& network) {
    Json transport = Json::object();
    transport["type"] = text(network);
    // ws: the path defaults to "/", and a Host header is added only when the node names one.
    if (network == QLatin1String("ws")) {
        transport["path"] = text(server.path().value_or(QStringLiteral("/")));
        if (server.hostHeader()) {
            Json headers = Json::object();
            headers["Host"] = text(*server.hostHeader());
            transport["headers"] = std::move(headers);
        }
    } else if (network == QLatin1String("xhttp")) {
        // xhttp: the path defaults to "/xhttp"; mode comes from the raw map when present.
        transport["path"] = text(server.path().value_or(QStringLiteral("/xhttp")));
        if (const std::optional<QString> mode = values.text("xhttp_mode")) {
            transport["mode"] = text(*mode);
        }
    } else if (network == QLatin1String("grpc")) {
        // grpc: the path field holds the service name, empty when the node has no path.
        transport["service_name"] = text(server.path().value_or(QString()));
    } else if (network == QLatin1String("http")) {
        transport["path"] = text(server.path().value_or(QStringLiteral("/")));
        if (server.hostHeader()) {
            // http: the host header becomes a one-item list.
            transport["host"] = Json::array({text(*server.hostHeader())});
        }
    }
    return transport;
}

void addTransport(Json& outbound, const Server& server, const SingboxNodeValues& values,
                  const QString& network) {
    // tcp gets no transport key at all; any other unrecognised network gets a transport holding
    // only its type.
    if (network != QLatin1String("tcp")) {
        outbound["transport"] = _buildTransport(server, values, network);
    }
}

Json _buildTls(const Server& server, const SingboxNodeValues& values) {
    Json tls = _tlsHead(values);
    tls["utls"] = _utls(values.fingerprintOrDefault());
    // Three sources mark a node as REALITY: the parsed flag, a parsed public key, or a public key
    // inside the raw tls_settings map.
    const bool reality = server.isReality() || server.publicKey().has_value() ||
                         values.mapHas("tls_settings", "public_key");
    if (!reality) {
        return tls;
    }
    // Each look-up runs only when the one before it found nothing.
    std::optional<QString> publicKey = server.publicKey();
    if (!publicKey) {
        publicKey = values.nestedText("tls_settings", "public_key");
    }
    if (!publicKey) {
        publicKey = values.nestedText("reality_config", "public_key");
    }
    std::optional<QString> shortId = server.realityShortId();
    if (!shortId) {
        shortId = values.nestedText("tls_settings", "short_id");
    }
    if (!shortId) {
        shortId = values.nestedText("reality_config", "short_id");
    }
    // A node marked REALITY but with no usable key keeps plain TLS with uTLS and gets no reality
    // object.
    if (!SingboxNodeValues::nonEmpty(publicKey)) {
        return tls;
    }
    Json realityObject = Json::object();
    realityObject["enabled"] = true;
    realityObject["public_key"] = text(*publicKey);
    if (SingboxNodeValues::nonEmpty(shortId)) {
        realityObject["short_id"] = text(*shortId);
    }
    tls["reality"] = std::move(realityObject);
    return tls;
}

Json _buildVless(const Server& server, const SingboxNodeValues& values, const QString& userUuid) {
    Json outbound = _outboundHead("vless", server);
    // The UUID is taken in this order: the parsed UUID if non-empty, else the raw "uuid" text,
    // else the account UUID.
    outbound["uuid"] = text(orRawOrAccount(server.uuid(), values.text("uuid"), userUuid));
    std::optional<QString> flow = server.flow();
    if (!flow) {
        flow = values.text("flow");
    }
    if (SingboxNodeValues::nonEmpty(flow)) {
        outbound["flow"] = text(*flow);
    }
    // Only VLESS falls back to the raw "network" value; vmess and trojan use the parsed field
    // alone.
    addTransport(outbound, server, values, values.networkName(true));
    outbound["tls"] = _buildTls(server, values);
    return outbound;
}

Json _buildVmess(const Server& server, const SingboxNodeValues& values, const QString& userUuid) {
    Json outbound = _outboundHead("vmess", server);
    outbound["uuid"] = text(orAccount(server.uuid(), userUuid));
    outbound["alter_id"] = server.alterId().value_or(0);
    outbound["security"] = text(server.cipher().value_or(QStringLiteral("auto")));
    addTransport(outbound, server, values, values.networkName(false));
    // Only "tls" or "1" adds a tls block; any other value leaves vmess without one.
    if (server.tls() == QStringLiteral("tls") || server.tls() == QStringLiteral("1")) {
        Json tls = _tlsHead(values);
        // Unlike vless, trojan and anytls, vmess adds uTLS only when the node names a fingerprint,
        // with no "chrome" default.
        if (server.fingerprint()) {
            tls["utls"] = _utls(*server.fingerprint());
        }
        outbound["tls"] = std::move(tls);
    }
    return outbound;
}

Json _buildTrojan(const Server& server, const SingboxNodeValues& values, const QString& userUuid) {
    Json outbound = _outboundHead("trojan", server);
    outbound["password"] = text(orAccount(server.password(), userUuid));
    addTransport(outbound, server, values, values.networkName(false));
    Json tls = _tlsHead(values);
    tls["utls"] = _utls(values.fingerprintOrDefault());
    outbound["tls"] = std::move(tls);
    return outbound;
}

Json _buildShadowsocks(const Server& server) {
    // Shadowsocks gets neither transport nor tls.
    Json outbound = _outboundHead("shadowsocks", server);
    outbound["method"] = text(server.cipher().value_or(QStringLiteral("aes-128-gcm")));
    outbound["password"] = text(server.password().value_or(QString()));
    return outbound;
}

Json _buildHysteria2(const Server& server, const SingboxNodeValues& values,
                     const QString& userUuid) {
    Json outbound = _outboundHead("hysteria2", server);
    outbound["password"] = text(orRawOrAccount(server.password(), values.text("auth"), userUuid));
    for (const char* key : {"up_mbps", "down_mbps"}) {
        if (const Json* value = values.find(key)) {
            // Values are copied as the node holds them, number or text.
            outbound[key] = *value;
        }
    }
    Json tls = _tlsHead(values);
    // allow_insecure counts as 1 or true; skip_cert_verify counts only as the number 1.
    tls["insecure"] =
        values.isOne("allow_insecure", true) || values.isOne("skip_cert_verify", false);
    tls["alpn"] = _h3();
    outbound["tls"] = std::move(tls);
    return outbound;
}

Json _buildTuic(const Server& server, const SingboxNodeValues& values, const QString& userUuid) {
    Json outbound = _outboundHead("tuic", server);
    outbound["uuid"] = text(orAccount(server.uuid(), userUuid));
    outbound["password"] =
        text(orRawOrAccount(server.password(), values.text("password"), userUuid));
    outbound["congestion_control"] =
        text(values.text("congestion_control").value_or(QStringLiteral("bbr")));
    Json tls = _tlsHead(values);
    tls["alpn"] = _h3();
    outbound["tls"] = std::move(tls);
    return outbound;
}

Json _anytlsAlpn(const SingboxNodeValues& values) {
    const Json* alpn = values.find("alpn");
    if (!alpn || !alpn->is_array()) {
        // Used when the node has no alpn list, or holds something other than a list.
        return Json::array({"h2", "http/1.1"});
    }
    Json list = Json::array();
    for (const Json& item : *alpn) {
        // A null item has no text of its own: it is written as the word null.
        list.push_back(text(SingboxNodeValues::textOf(&item).value_or(QStringLiteral("null"))));
    }
    return list;
}

Json _buildAnytls(const Server& server, const SingboxNodeValues& values, const QString& userUuid) {
    Json outbound = _outboundHead("anytls", server);
    outbound["password"] =
        text(orRawOrAccount(server.password(), values.text("password"), userUuid));
    Json tls = _tlsHead(values);
    tls["utls"] = _utls(values.fingerprintOrDefault());
    tls["alpn"] = _anytlsAlpn(values);
    tls["insecure"] = values.isOne("allow_insecure", true) ||
                      values.isOne("skip_cert_verify", false) ||
                      values.text("skip-cert-verify") == QStringLiteral("true");
    outbound["tls"] = std::move(tls);
    return outbound;
}

QString _detectProtocol(const Server& server, const SingboxNodeValues& values,
                        const QString& userUuid) {
    // The checks run in this order, and the first match decides. When the account UUID is
    // non-empty, the UUID check always returns, so the shadowsocks and hysteria2 checks run only
    // when both the node's UUID and the account UUID are empty.
    if (values.text("protocol") == QStringLiteral("anytls")) {
        return QStringLiteral("anytls");
    }
    if (server.publicKey() || values.mapHas("tls_settings", "public_key")) {
        return QStringLiteral("vless");
    }
    std::optional<QString> uuid = server.uuid();
    if (!uuid) {
        uuid = values.text("uuid");
    }
    if (!uuid.value_or(userUuid).isEmpty()) {
        return (values.has("alter_id") || values.has("security")) ? QStringLiteral("vmess")
                                                                  : QStringLiteral("vless");
    }
    std::optional<QString> method = values.text("method");
    if (!method) {
        method = values.text("cipher");
    }
    const QString cipher = method.value_or(QString());
    // This is a substring test: "aes-256-gcm" and "chacha20-ietf-poly1305" both select
    // shadowsocks.
    for (const char* family : {"gcm", "chacha", "aes"}) {
        if (cipher.contains(QLatin1String(family))) {
            return QStringLiteral("shadowsocks");
        }
    }
    if (values.has("up_mbps") || values.has("down_mbps")) {
        return QStringLiteral("hysteria2");
    }
    return QStringLiteral("vless");
}

}  // namespace

QString SingboxOutbounds::protocolOf(const Server& server, const QString& userUuid) {
    // "ss" is listed but never reaches the contains check, because the test above maps it first.
    static const QStringList known = {QStringLiteral("vless"),  QStringLiteral("vmess"),
                                      QStringLiteral("trojan"), QStringLiteral("shadowsocks"),
                                      QStringLiteral("ss"),     QStringLiteral("hysteria2"),
                                      QStringLiteral("tuic"),   QStringLiteral("anytls")};
    // Lower-cased first, so "VLESS" is recognised as "vless".
    const QString type = server.type().toLower();
    if (type == QLatin1String("ss")) {
        return QStringLiteral("shadowsocks");
    }
    if (known.contains(type)) {
        return type;
    }
    // Any unrecognised type, including an empty one, is settled by inspecting the node's fields.
    return _detectProtocol(server, SingboxNodeValues(server), userUuid);
}

// "vless" and any other value not matched below go to the VLESS builder.
Json SingboxOutbounds::build(const Server& server, const QString& userUuid) {
    const SingboxNodeValues values(server);
    const QString protocol = protocolOf(server, userUuid);
    if (protocol == QLatin1String("vmess")) {
        return _buildVmess(server, values, userUuid);
    }
    if (protocol == QLatin1String("trojan")) {
        return _buildTrojan(server, values, userUuid);
    }
    if (protocol == QLatin1String("shadowsocks")) {
        return _buildShadowsocks(server);
    }
    if (protocol == QLatin1String("hysteria2")) {
        return _buildHysteria2(server, values, userUuid);
    }
    if (protocol == QLatin1String("tuic")) {
        return _buildTuic(server, values, userUuid);
    }
    if (protocol == QLatin1String("anytls")) {
        return _buildAnytls(server, values, userUuid);
    }
    return _buildVless(server, values, userUuid);
}

}  // namespace veyra
