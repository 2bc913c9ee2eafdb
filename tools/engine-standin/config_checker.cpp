#include "config_checker.h"

#include "outbound_checker.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace standin {

namespace {

// Gives an array element its own JsonFields whose path names the index, for example
// "outbounds[2]", so errors inside it point at the element. A non-object element is rejected
// against the array's key.
JsonFields arrayItem(const JsonFields& owner, const char* key, const QJsonValue& item, int index) {
    if (!item.isObject()) {
        owner.reject(QLatin1String(key), QStringLiteral("json: cannot unmarshal ") +
                                             QStringLiteral("non-object into Go struct"));
    }
    return JsonFields(item.toObject(),
                      owner.pathOf(QLatin1String(key)) + u'[' + QString::number(index) + u']');
}

bool isCidr(const QString& text) {
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0) {
        return false;
    }
    bool lengthIsNumber = false;
    const int length = text.mid(slash + 1).toInt(&lengthIsNumber);
    const QHostAddress address(text.left(slash));
    const int maximum = address.protocol() == QAbstractSocket::IPv6Protocol ? 128 : 32;
    return !address.isNull() && lengthIsNumber && length >= 0 && length <= maximum;
}

}  // namespace

EngineSettings ConfigChecker::check(const QByteArray& document) {
    QJsonParseError parseError;
    const QJsonDocument parsed = QJsonDocument::fromJson(document, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        throw ConfigRejection{ConfigRejection::Stage::Decode, parseError.errorString()};
    }
    // Valid JSON that is not an object, such as an array or a scalar, is still a decode failure.
    if (!parsed.isObject()) {
        throw ConfigRejection{ConfigRejection::Stage::Decode,
                              QStringLiteral("json: cannot unmarshal array into Go value")};
    }
    const JsonFields root(parsed.object(), QString());
    root.allowOnly({"log", "dns", "inbounds", "outbounds", "route", "experimental"});

    checkLog(root.object("log"));
    checkDns(root.object("dns"));
    const QJsonArray inbounds = root.array("inbounds");
    for (int i = 0; i < inbounds.size(); ++i) {
        checkInbound(arrayItem(root, "inbounds", inbounds.at(i), i));
    }
    // The outbound checker appends its own start problems to the same list, so they are ordered
    // with the ones found here.
    OutboundChecker outboundChecker(&m_startProblems);
    const QJsonArray outbounds = root.array("outbounds");
    for (int i = 0; i < outbounds.size(); ++i) {
        m_settings.outbounds.append(
            outboundChecker.check(arrayItem(root, "outbounds", outbounds.at(i), i)));
    }
    checkRoute(root.object("route"));
    checkExperimental(root.object("experimental"));
    // Runs after every section, because a DNS server's detour names an outbound that is parsed
    // later in the document.
    checkReferences();

    // Only the first start problem is reported, in the order the sections were checked.
    if (!m_startProblems.isEmpty()) {
        throw ConfigRejection{ConfigRejection::Stage::Start, m_startProblems.first()};
    }
    return m_settings;
}

void ConfigChecker::checkLog(const JsonFields& log) {
    log.allowOnly({"disabled", "level", "output", "timestamp"});
    const QString level = log.string("level");
    // parseLevel writes the level into m_settings directly. Whatever level is parsed, "disabled"
    // then overrides it with Panic.
    if (!EngineLog::parseLevel(level, &m_settings.logLevel)) {
        log.reject(QStringLiteral("level"), QStringLiteral("unknown log level: ") + level);
    }
    if (log.boolean("disabled")) {
        m_settings.logLevel = LogLevel::Panic;
    }
    m_settings.logTimestamp = log.boolean("timestamp");
    m_settings.logOutput = log.string("output");
}

void ConfigChecker::checkDns(const JsonFields& dns) {
    dns.allowOnly({"servers", "rules", "final", "strategy"});
    const QJsonArray servers = dns.array("servers");
    for (int i = 0; i < servers.size(); ++i) {
        const JsonFields server = arrayItem(dns, "servers", servers.at(i), i);
        const QString type = server.string("type");
        // A server without "type" but with "address" is the older server form. It is recorded as a
        // start problem, and the rest of its checks are skipped.
        if (type.isEmpty() && server.has("address")) {
            m_startProblems.append(
                QStringLiteral("legacy DNS servers is deprecated in sing-box 1.12.0 and will be "
                               "removed in sing-box 1.14.0"));
            continue;
        }
        if (type != QLatin1String("udp") && type != QLatin1String("tcp")) {
            server.reject(QStringLiteral("type"),
                          QStringLiteral("unknown DNS server type: ") + type);
        }
        server.allowOnly({"type", "tag", "server", "server_port", "detour", "domain_resolver"});
        // Every server's tag is recorded, an empty one included, for checkReferences to match
        // "final" and the default resolver against.
        m_dnsTags.append(server.string("tag"));
        server.integer("server_port", 0, 65535);
        const QString detour = server.string("detour");
        const QString address = server.string("server");
        if (!detour.isEmpty()) {
            m_dnsDetours.append(detour);
        } else if (QHostAddress(address).isNull() && !server.has("domain_resolver")) {
            m_startProblems.append(
                QStringLiteral("missing domain resolver for domain server address"));
        }
    }
    const QJsonArray rules = dns.array("rules");
    for (int i = 0; i < rules.size(); ++i) {
        const JsonFields rule = arrayItem(dns, "rules", rules.at(i), i);
        rule.allowOnly({"domain", "domain_suffix", "domain_keyword", "server", "action"});
        // Called only to type-check the lists; the values are not kept.
        rule.stringList("domain");
        rule.stringList("domain_suffix");
        rule.string("server");
    }
    m_dnsFinal = dns.string("final");
    const QString strategy = dns.string("strategy");
    // The empty string is in the list, so an absent strategy is accepted.
    static const QStringList kStrategies = {
        QString(), QStringLiteral("prefer_ipv4"), QStringLiteral("prefer_ipv6"),
        QStringLiteral("ipv4_only"), QStringLiteral("ipv6_only")};
    if (!kStrategies.contains(strategy)) {
        dns.reject(QStringLiteral("strategy"), QStringLiteral("unknown strategy: ") + strategy);
    }
}

void ConfigChecker::checkInbound(const JsonFields& inbound) {
    const QString type = inbound.string("type");
    const QString tag = inbound.string("tag");
    // A tun inbound only has its address prefixes, mtu and flags checked; only its tag is kept, in
    // tunTags.
    if (type == QLatin1String("tun")) {
        inbound.allowOnly({"type", "tag", "address", "mtu", "auto_route", "strict_route", "stack"});
        for (const QString& address : inbound.stringList("address")) {
            if (!isCidr(address)) {
                inbound.reject(QStringLiteral("address"), QStringLiteral("netip.ParsePrefix(\"") +
                                                              address +
                                                              QStringLiteral("\"): no '/'"));
            }
        }
        inbound.integer("mtu", 0, 4294967295LL);
        inbound.boolean("auto_route");
        inbound.boolean("strict_route");
        m_settings.tunTags.append(tag);
        return;
    }
    // Any type other than tun and mixed is rejected.
    if (type != QLatin1String("mixed")) {
        inbound.reject(QStringLiteral("type"), QStringLiteral("unknown inbound type: ") + type);
    }
    inbound.allowOnly({"type", "tag", "listen", "listen_port"});
    // Defaults: listen on localhost, port 0, when those keys are absent.
    InboundSettings settings{type, tag, QHostAddress(QHostAddress::LocalHost), 0};
    if (inbound.has("listen")) {
        const QString listen = inbound.string("listen");
        settings.listen = QHostAddress(listen);
        // Scoped IPv6 addresses, which contain '%', are refused even though QHostAddress can parse
        // them.
        if (settings.listen.isNull() || listen.contains(u'%')) {
            inbound.reject(QStringLiteral("listen"), QStringLiteral("ParseAddr(\"") + listen +
                                                         QStringLiteral("\"): unable to parse IP"));
        }
    }
    settings.port = static_cast<quint16>(inbound.integer("listen_port", 0, 65535));
    m_settings.mixedInbounds.append(settings);
}

void ConfigChecker::checkRoute(const JsonFields& route) {
    route.allowOnly({"default_domain_resolver", "rules", "final", "auto_detect_interface"});
    // Either a DNS server tag or an object naming one.
    if (route.isString("default_domain_resolver")) {
        m_defaultResolver = route.string("default_domain_resolver");
    } else {
        const JsonFields resolver = route.object("default_domain_resolver");
        resolver.allowOnly({"server", "strategy"});
        m_defaultResolver = resolver.string("server");
    }
    const QJsonArray rules = route.array("rules");
    for (int i = 0; i < rules.size(); ++i) {
        checkRouteRule(arrayItem(route, "rules", rules.at(i), i));
    }
    m_routeFinal = route.string("final");
    route.boolean("auto_detect_interface");
}

void ConfigChecker::checkRouteRule(const JsonFields& rule) {
    rule.allowOnly({"action", "protocol", "ip_cidr", "ip_is_private", "domain", "domain_suffix",
                    "domain_keyword", "inbound", "network", "port", "outbound"});
    static const QStringList kActions = {QString(), QStringLiteral("route"),
                                         QStringLiteral("sniff"), QStringLiteral("hijack-dns"),
                                         QStringLiteral("reject")};
    const QString action = rule.string("action");
    if (!kActions.contains(action)) {
        rule.reject(QStringLiteral("action"), QStringLiteral("unknown rule action: ") + action);
    }
    rule.stringList("protocol");
    rule.stringList("domain");
    rule.stringList("domain_suffix");
    rule.stringList("domain_keyword");
    rule.stringList("inbound");
    for (const QString& entry : rule.stringList("ip_cidr")) {
        if (!isCidr(entry) && QHostAddress(entry).isNull()) {
            rule.reject(QStringLiteral("ip_cidr"),
                        QStringLiteral("parse ip_cidr [") + entry + QStringLiteral("]"));
        }
    }
    // A route rule needs somewhere to send the connection; unknown tags fail per connection.
    if ((action.isEmpty() || action == QLatin1String("route")) &&
        rule.string("outbound").isEmpty()) {
        rule.reject(QStringLiteral("outbound"), QStringLiteral("missing outbound field"));
    }
}

void ConfigChecker::checkExperimental(const JsonFields& experimental) {
    experimental.allowOnly({"clash_api"});
    if (!experimental.has("clash_api")) {
        return;
    }
    const JsonFields clashApi = experimental.object("clash_api");
    clashApi.allowOnly({"external_controller", "secret", "default_mode"});
    const QString controller = clashApi.string("external_controller");
    ControllerSettings& settings = m_settings.controller;
    settings.secret = clashApi.string("secret");
    // The secret is stored even when no controller address is given, but the controller stays
    // disabled.
    if (controller.isEmpty()) {
        return;
    }
    const qsizetype colon = controller.lastIndexOf(u':');
    bool portIsNumber = false;
    const uint port = controller.mid(colon + 1).toUInt(&portIsNumber);
    if (colon < 0 || !portIsNumber || port > 65535) {
        clashApi.reject(QStringLiteral("external_controller"),
                        QStringLiteral("invalid address: ") + controller);
    }
    settings.enabled = true;
    settings.host = controller.left(colon);
    if (settings.host.startsWith(u'[') && settings.host.endsWith(u']')) {
        settings.host = settings.host.mid(1, settings.host.size() - 2);
    }
    settings.port = static_cast<quint16>(port);
}

void ConfigChecker::checkReferences() {
    // Tags are matched through m_settings.outbound(), so the lookup covers every outbound checked
    // above.
    const auto isOutbound = [this](const QString& tag) {
        return m_settings.outbound(tag) != nullptr;
    };
    for (const OutboundSettings& outbound : m_settings.outbounds) {
        for (const QString& member : outbound.members) {
            if (!isOutbound(member)) {
                m_startProblems.append(QStringLiteral("initialize outbound/urltest[") +
                                       outbound.tag + QStringLiteral("]: outbound ") + member +
                                       QStringLiteral(" not found"));
            }
        }
    }
    for (const QString& detour : m_dnsDetours) {
        const OutboundSettings* target = m_settings.outbound(detour);
        if (target == nullptr) {
            m_startProblems.append(QStringLiteral("outbound detour not found: ") + detour);
        } else if (target->type == QLatin1String("direct")) {
            m_startProblems.append(
                QStringLiteral("detour to an empty direct outbound makes no sense"));
        }
    }
    if (!m_dnsFinal.isEmpty() && !m_dnsTags.contains(m_dnsFinal)) {
        m_startProblems.append(QStringLiteral("default DNS server not found: ") + m_dnsFinal);
    }
    if (!m_defaultResolver.isEmpty() && !m_dnsTags.contains(m_defaultResolver)) {
        m_startProblems.append(QStringLiteral("default domain resolver not found: ") +
                               m_defaultResolver);
    }
    // Without a default resolver the engine cannot tell which server resolves node names.
    bool nodeNamedByDomain = false;
    // True if any outbound's server is a host name, not an IP literal.
    for (const OutboundSettings& outbound : m_settings.outbounds) {
        nodeNamedByDomain = nodeNamedByDomain ||
                            (!outbound.server.isEmpty() && QHostAddress(outbound.server).isNull());
    }
    // Reported only with two or more DNS servers. With one, there is no choice to make, so for
    // example one server plus an outbound named by a host name passes.
    if (m_defaultResolver.isEmpty() && nodeNamedByDomain && m_dnsTags.size() >= 2) {
        m_startProblems.append(
            QStringLiteral("missing `route.default_domain_resolver` or `domain_resolver` in dial "
                           "fields is deprecated in sing-box 1.12.0 and will be removed in "
                           "sing-box 1.14.0"));
    }
    if (!m_routeFinal.isEmpty() && !isOutbound(m_routeFinal)) {
        m_startProblems.append(QStringLiteral("default outbound not found: ") + m_routeFinal);
    }
}

}  // namespace standin
