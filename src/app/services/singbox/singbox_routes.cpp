/*
 * Builds the parts of the engine configuration that do not depend on the node, as Json. The dns
 * section has two servers: "ali", reached directly, and "cloudflare", sent through the "proxy"
 * outbound. The inbound list holds an optional TUN inbound followed by the mixed one. route
 * appends fixed rules first, then user and app domain rules, then user address ranges. Its final
 * outbound follows the proxy mode.
 */
#include "services/singbox/singbox_routes.h"

namespace veyra {

namespace {

Json stringList(const QStringList& values) {
    Json list = Json::array();
    for (const QString& value : values) {
        list.push_back(toStdString(value));
    }
    return list;
}

// A plain UDP server on port 53, named by its tag so that DNS rules, the dns final and the route's
// default resolver can refer to it.
Json dnsServer(const char* tag, const char* address) {
    Json server = Json::object();
    server["type"] = "udp";
    server["tag"] = tag;
    server["server"] = address;
    server["server_port"] = 53;
    return server;
}

// Listens on every interface when LAN sharing is on, so other devices can use port 10808;
// otherwise only on loopback.
Json _mixedInbounds(bool lanEnabled) {
    Json inbound = Json::object();
    inbound["type"] = "mixed";
    inbound["tag"] = "mixed-in";
    inbound["listen"] = lanEnabled ? "0.0.0.0" : "127.0.0.1";
    inbound["listen_port"] = 10808;
    return inbound;
}

Json _tunInbounds() {
    Json inbound = Json::object();
    inbound["type"] = "tun";
    inbound["tag"] = "tun-in";
    inbound["address"] = Json::array({"172.19.0.1/30", "fdfe:dcba:9876::1/126"});
    inbound["mtu"] = 9000;
    inbound["auto_route"] = true;
    inbound["strict_route"] = true;
    return inbound;
}

// One route rule shaped as {matchKey: match, "outbound": outbound}, for example {"ip_cidr": [...],
// "outbound": "direct"}.
Json rule(const char* matchKey, Json match, const char* outbound) {
    Json entry = Json::object();
    entry[matchKey] = std::move(match);
    entry["outbound"] = outbound;
    return entry;
}

// Adds a rule for the entries, unless there are none.
void addRule(Json& rules, const char* matchKey, const QStringList& entries, const char* outbound) {
    if (!entries.isEmpty()) {
        rules.push_back(rule(matchKey, stringList(entries), outbound));
    }
}

}  // namespace

QStringList SingboxRoutes::cidrEntries(const QStringList& rules) {
    QStringList cidrs;
    for (const QString& entry : rules) {
        if (!entry.isEmpty() && entry.contains(u'/')) {
            cidrs.append(entry);
        }
    }
    return cidrs;
}

QStringList SingboxRoutes::domainEntries(const QStringList& rules) {
    QStringList domains;
    for (const QString& entry : rules) {
        if (!entry.isEmpty() && !entry.contains(u'/')) {
            domains.append(entry);
        }
    }
    return domains;
}

QStringList SingboxRoutes::normalisedDomains(const QStringList& domains) {
    QStringList normalised;
    normalised.reserve(domains.size());
    for (const QString& domain : domains) {
        normalised.append(domain.startsWith(u'.') ? domain : u'.' + domain);
    }
    return normalised;
}

// Names ending in .cn go to "ali"; every other name falls through to "cloudflare", whose detour
// sends its queries over the "proxy" outbound.
Json SingboxRoutes::dns() {
    Json proxied = dnsServer("cloudflare", "1.1.1.1");
    proxied["detour"] = "proxy";
    Json dns = Json::object();
    dns["servers"] = Json::array({dnsServer("ali", "223.5.5.5"), std::move(proxied)});
    Json mainland = Json::object();
    mainland["domain_suffix"] = Json::array({".cn"});
    mainland["server"] = "ali";
    dns["rules"] = Json::array({std::move(mainland)});
    dns["final"] = "cloudflare";
    dns["strategy"] = "prefer_ipv4";
    return dns;
}

// When TUN is on, its inbound is pushed first, so it precedes the mixed one.
Json SingboxRoutes::inbounds(bool lanEnabled, bool tunMode) {
    Json list = Json::array();
    if (tunMode) {
        list.push_back(_tunInbounds());
    }
    list.push_back(_mixedInbounds(lanEnabled));
    return list;
}

Json SingboxRoutes::route(const QStringList& appDirectDomains, const QStringList& appProxyDomains,
                          const QStringList& directRules, const QStringList& proxyRules,
                          ProxyMode mode, bool tunMode) {
    // The sniff and DNS hijack actions are added before any matching rule, and private ranges come
    // before user rules.
    Json rules = Json::array();
    Json sniff = Json::object();
    sniff["action"] = "sniff";
    rules.push_back(std::move(sniff));
    Json hijack = Json::object();
    hijack["protocol"] = "dns";
    hijack["action"] = "hijack-dns";
    rules.push_back(std::move(hijack));
    rules.push_back(rule("ip_cidr",
                         Json::array({"127.0.0.0/8", "10.0.0.0/8", "172.16.0.0/12",
                                      "192.168.0.0/16", "100.64.0.0/10"}),
                         "direct"));

    // Rules keep the order they are added in: app lists before the user's custom lists, and within
    // each pair, proxy before direct.
    addRule(rules, "domain_suffix", normalisedDomains(appProxyDomains), "proxy");
    addRule(rules, "domain_suffix", normalisedDomains(appDirectDomains), "direct");
    addRule(rules, "domain_suffix", normalisedDomains(domainEntries(proxyRules)), "proxy");
    const QStringList directDomains = normalisedDomains(domainEntries(directRules));
    if (mode == ProxyMode::rules) {
        // Mainland sites always go direct in this mode, custom rules or not.
        rules.push_back(rule("domain_suffix",
                             stringList(QStringList{QStringLiteral(".cn")} + directDomains),
                             "direct"));
    } else {
        addRule(rules, "domain_suffix", directDomains, "direct");
    }
    // Custom address ranges are only ever sent direct; proxyRules entries containing "/" produce
    // no rule.
    addRule(rules, "ip_cidr", cidrEntries(directRules), "direct");

    Json route = Json::object();
    route["default_domain_resolver"] = "ali";
    route["rules"] = std::move(rules);
    // Only direct mode sends unmatched traffic direct. Even then, the app and custom proxy rules
    // above still route to "proxy".
    route["final"] = mode == ProxyMode::direct ? "direct" : "proxy";
    if (tunMode) {
        route["auto_detect_interface"] = true;
    }
    return route;
}

}  // namespace veyra
