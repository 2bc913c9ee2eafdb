/*
 * Builds the sing-box configuration text for one node or for a latency-tested group of nodes. Both
 * public builders prepare only the outbound list and hand it to document. document appends
 * "direct" and "block", then adds logging, DNS, inbounds and routes from SingboxRoutes, and a
 * loopback control interface guarded by the given secret. The order in which keys are inserted is
 * the order they are written, which the engine's format depends on. makeClashApiSecret supplies a
 * random secret for that interface.
 */
#include "services/singbox/singbox_config.h"

#include "core/build_settings.h"
#include "crypto/hex.h"
#include "crypto/secure_random.h"
#include "services/singbox/singbox_outbounds.h"
#include "services/singbox/singbox_routes.h"

namespace veyra {

namespace {

// The type doubles as the tag, so each of these outbounds is named by its type.
Json taggedOutbound(const char* type) {
    Json outbound = Json::object();
    outbound["type"] = type;
    outbound["tag"] = type;
    return outbound;
}

// Assembles the document around its outbound list and writes it out.
QString document(Json outbounds, const QStringList& appDirectDomains,
                 const QStringList& appProxyDomains, const QStringList& directRules,
                 const QStringList& proxyRules, bool lanEnabled, ProxyMode mode, bool tunMode,
                 const QString& clashApiSecret) {
    // Appended after the node or group, so the proxy outbound always stays first in the list.
    outbounds.push_back(taggedOutbound("direct"));
    outbounds.push_back(taggedOutbound("block"));

    Json log = Json::object();
    log["level"] = "info";
    log["timestamp"] = true;

    // Without a secret the control interface answers any local process and any web page.
    Json clashApi = Json::object();
    // Fixed port 9090 on loopback only.
    clashApi["external_controller"] = "127.0.0.1:9090";
    clashApi["secret"] = toStdString(clashApiSecret);
    Json experimental = Json::object();
    experimental["clash_api"] = std::move(clashApi);

    // Sections are inserted in the order they are written out: log, dns, inbounds, outbounds,
    // route, experimental.
    Json root = Json::object();
    root["log"] = std::move(log);
    root["dns"] = SingboxRoutes::dns();
    root["inbounds"] = SingboxRoutes::inbounds(lanEnabled, tunMode);
    root["outbounds"] = std::move(outbounds);
    root["route"] = SingboxRoutes::route(appDirectDomains, appProxyDomains, directRules, proxyRules,
                                         mode, tunMode);
    root["experimental"] = std::move(experimental);
    // Non-ASCII text stays as it is; texts only ever come from valid UTF-8.
    return toQString(root.dump(2, ' ', false, Json::error_handler_t::replace));
}

}  // namespace

QString SingboxConfig::build(const Server& server, const QStringList& appDirectDomains,
                             const QStringList& appProxyDomains, const QStringList& directRules,
                             const QStringList& proxyRules, bool lanEnabled, ProxyMode mode,
                             bool tunMode, const QString& userUuid, const QString& clashApiSecret) {
    // _outboundHead tags the node outbound "proxy", the same tag the auto-select group takes.
    Json outbounds = Json::array({SingboxOutbounds::build(server, userUuid)});
    return document(std::move(outbounds), appDirectDomains, appProxyDomains, directRules,
                    proxyRules, lanEnabled, mode, tunMode, clashApiSecret);
}

QString SingboxConfig::buildAutoSelect(const QList<Server>& servers,
                                       const QStringList& appDirectDomains,
                                       const QStringList& appProxyDomains,
                                       const QStringList& directRules,
                                       const QStringList& proxyRules, bool lanEnabled,
                                       ProxyMode mode, bool tunMode, const QString& userUuid,
                                       const QString& clashApiSecret) {
    Json members = Json::array();
    Json memberTags = Json::array();
    // With three servers, members are tagged "node-0", "node-1" and "node-2", and the group lists
    // those three tags in the same order.
    for (qsizetype index = 0; index < servers.size(); ++index) {
        Json outbound = SingboxOutbounds::build(servers.at(index), userUuid);
        // The tag keeps its place as the second key.
        outbound["tag"] = "node-" + std::to_string(index);
        // The tag is copied before the outbound is moved into members.
        memberTags.push_back(outbound["tag"]);
        members.push_back(std::move(outbound));
    }

    Json group = Json::object();
    group["type"] = "urltest";
    group["tag"] = "proxy";
    group["outbounds"] = std::move(memberTags);
    group["url"] = toStdString(BuildSettings::current().engineCheckUrl);
    // The group re-tests its members every three minutes against the build settings' check URL.
    group["interval"] = "3m";
    group["tolerance"] = 50;

    // The group comes first, followed by the members in the order the servers were given.
    Json outbounds = Json::array({std::move(group)});
    for (Json& member : members) {
        outbounds.push_back(std::move(member));
    }
    return document(std::move(outbounds), appDirectDomains, appProxyDomains, directRules,
                    proxyRules, lanEnabled, mode, tunMode, clashApiSecret);
}

QString SingboxConfig::makeClashApiSecret() {
    // 16 random bytes written as hex give the 32 characters the header promises.
    return bytesToHex(secureRandomBytes(16));
}

}  // namespace veyra
