/*
 * Validates one outbound object the way the engine decodes it. Shape faults such as unknown keys,
 * wrong JSON types, unknown types or bad durations throw a Decode rejection through JsonFields and
 * end checking, while faults the engine finds only when starting are appended to the caller's list
 * as "initialize <owner>: <reason>" and checking continues. check() dispatches on the type, then
 * reads the shared server, TLS and transport fields; many reads discard their result and serve
 * only to type-check the field. It returns the fields the control interface reports.
 */
#include "outbound_checker.h"

#include <QRegularExpression>

namespace standin {

namespace {

// Thirty minutes, 1800000 ms, used as a group's idle timeout when none is given.
constexpr qint64 kDefaultIdleTimeoutMs = 30 * 60 * 1000;

bool isKnownFingerprint(const QString& fingerprint) {
    static const QStringList kFingerprints = {
        QStringLiteral("chrome"),    QStringLiteral("firefox"), QStringLiteral("edge"),
        QStringLiteral("safari"),    QStringLiteral("360"),     QStringLiteral("qq"),
        QStringLiteral("ios"),       QStringLiteral("android"), QStringLiteral("random"),
        QStringLiteral("randomized")};
    // An empty fingerprint passes, as does any name starting with "chrome_".
    return fingerprint.isEmpty() || kFingerprints.contains(fingerprint) ||
           fingerprint.startsWith(QLatin1String("chrome_"));
}

// Only the URL-safe alphabet without padding is allowed, and the text must decode to exactly 32
// bytes, which takes 43 characters.
bool isBase64UrlKey(const QString& text) {
    static const QRegularExpression kAlphabet(QStringLiteral("^[A-Za-z0-9_-]*$"));
    if (!kAlphabet.match(text).hasMatch()) {
        return false;
    }
    const auto decoded = QByteArray::fromBase64Encoding(
        text.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals |
                             QByteArray::AbortOnBase64DecodingErrors);
    return decoded && decoded.decoded.size() == 32;
}

bool isShortId(const QString& text) {
    // Zero to eight hex byte pairs: empty passes, "abc" fails for odd length, and more than 16
    // digits fails.
    static const QRegularExpression kHex(QStringLiteral("^([0-9a-fA-F]{2}){0,8}$"));
    return kHex.match(text).hasMatch();
}

}  // namespace

// Sums number-unit parts that must follow each other with no gap from start to end, so "1h30m"
// gives 5400000 ms; empty text, a sign as in "-1s", spaces or stray letters give -1.
// Sub-millisecond remainders are truncated, so "1500us" gives 1.
qint64 parseGoDurationMs(const QString& text) {
    static const QRegularExpression kPart(QStringLiteral("(\\d+(?:\\.\\d+)?)(ns|us|ms|s|m|h)"));
    if (text.isEmpty()) {
        return -1;
    }
    double total = 0;
    qsizetype consumed = 0;
    auto parts = kPart.globalMatch(text);
    while (parts.hasNext()) {
        const auto part = parts.next();
        if (part.capturedStart() != consumed) {
            return -1;
        }
        consumed = part.capturedEnd();
        const double amount = part.captured(1).toDouble();
        const QString unit = part.captured(2);
        const double perUnitMs = unit == QLatin1String("h")    ? 3600000.0
                                 : unit == QLatin1String("m")  ? 60000.0
                                 : unit == QLatin1String("s")  ? 1000.0
                                 : unit == QLatin1String("ms") ? 1.0
                                 : unit == QLatin1String("us") ? 0.001
                                                               : 0.000001;
        total += amount * perUnitMs;
    }
    return consumed == text.size() ? static_cast<qint64>(total) : -1;
}

// Problems land in the caller's list, which must outlive this checker.
OutboundChecker::OutboundChecker(QStringList* startProblems) : m_startProblems(startProblems) {}

void OutboundChecker::startProblem(const QString& owner, const QString& reason) {
    m_startProblems->append(QStringLiteral("initialize ") + owner + QStringLiteral(": ") + reason);
}

OutboundSettings OutboundChecker::check(const JsonFields& outbound) {
    OutboundSettings settings;
    settings.type = outbound.string("type");
    settings.tag = outbound.string("tag");
    // The owner names the outbound in problem texts, for example "outbound/vless[proxy]".
    const QString owner = QStringLiteral("outbound/") + settings.type + u'[' + settings.tag + u']';
    const QString& type = settings.type;

    // direct and block take no other keys and skip the server, TLS and transport checks.
    if (type == QLatin1String("direct") || type == QLatin1String("block")) {
        outbound.allowOnly({"type", "tag"});
        return settings;
    }
    // A group also returns before the shared server fields; its members are kept for the control
    // interface.
    if (type == QLatin1String("urltest")) {
        outbound.allowOnly({"type", "tag", "outbounds", "url", "interval", "tolerance",
                            "idle_timeout", "interrupt_exist_connections"});
        checkGroup(outbound, owner);
        settings.members = outbound.stringList("outbounds");
        return settings;
    }
    if (type == QLatin1String("vless")) {
        outbound.allowOnly({"type", "tag", "server", "server_port", "uuid", "flow", "transport",
                            "tls", "packet_encoding"});
        const QString flow = outbound.string("flow");
        // Only an empty flow or xtls-rprx-vision passes; any other flow is a start problem, not a
        // decode error.
        if (!flow.isEmpty() && flow != QLatin1String("xtls-rprx-vision")) {
            startProblem(owner, QStringLiteral("unsupported flow: ") + flow);
        }
    } else if (type == QLatin1String("vmess")) {
        outbound.allowOnly({"type", "tag", "server", "server_port", "uuid", "alter_id", "security",
                            "transport", "tls", "packet_encoding"});
        // alter_id must be a whole number up to 65535 and is reported as uint16 when it is not.
        outbound.integer("alter_id", 0, 65535);
        outbound.string("security");
    } else if (type == QLatin1String("trojan")) {
        outbound.allowOnly(
            {"type", "tag", "server", "server_port", "password", "transport", "tls"});
    } else if (type == QLatin1String("shadowsocks")) {
        outbound.allowOnly({"type", "tag", "server", "server_port", "method", "password"});
        outbound.string("method");
    } else if (type == QLatin1String("hysteria2")) {
        outbound.allowOnly(
            {"type", "tag", "server", "server_port", "password", "up_mbps", "down_mbps", "tls"});
        outbound.integer("up_mbps", 0, 2147483647);
        outbound.integer("down_mbps", 0, 2147483647);
    } else if (type == QLatin1String("tuic")) {
        outbound.allowOnly({"type", "tag", "server", "server_port", "uuid", "password",
                            "congestion_control", "tls"});
        const QString control = outbound.string("congestion_control");
        static const QStringList kControls = {QString(), QStringLiteral("cubic"),
                                              QStringLiteral("new_reno"), QStringLiteral("bbr")};
        if (!kControls.contains(control)) {
            startProblem(owner, QStringLiteral("unknown congestion control algorithm: ") + control);
        }
    } else if (type == QLatin1String("anytls")) {
        outbound.allowOnly({"type", "tag", "server", "server_port", "password", "tls"});
    } else {
        // reject throws, so an unknown type never reaches the shared checks below.
        outbound.reject(QStringLiteral("type"), QStringLiteral("unknown outbound type: ") + type);
    }

    settings.server = outbound.string("server");
    // The cast is exact since the range was checked to be 0 through 65535.
    settings.serverPort = static_cast<quint16>(outbound.integer("server_port", 0, 65535));
    outbound.string("uuid");
    outbound.string("password");

    // TLS is read even when absent, as an empty object whose enabled flag is false.
    const bool tlsEnabled = checkTls(outbound.object("tls"), owner);
    if (outbound.has("transport")) {
        checkTransport(outbound.object("transport"), tlsEnabled, owner);
    }
    // These protocols can't run without TLS; a missing or disabled tls block gives "TLS required".
    const bool needsTls = type == QLatin1String("hysteria2") || type == QLatin1String("tuic") ||
                          type == QLatin1String("anytls");
    if (needsTls && !tlsEnabled) {
        startProblem(owner, QStringLiteral("TLS required"));
    }
    return settings;
}

bool OutboundChecker::checkTls(const JsonFields& tls, const QString& owner) {
    // All sub-fields are read before the enabled flag is looked at, so wrong types under utls or
    // reality reject the document even when TLS is off.
    tls.allowOnly({"enabled", "server_name", "insecure", "alpn", "utls", "reality", "disable_sni"});
    const bool enabled = tls.boolean("enabled");
    tls.string("server_name");
    tls.boolean("insecure");
    tls.boolean("disable_sni");
    tls.stringList("alpn");

    const JsonFields utls = tls.object("utls");
    utls.allowOnly({"enabled", "fingerprint"});
    const bool utlsEnabled = utls.boolean("enabled");
    const QString fingerprint = utls.string("fingerprint");

    const JsonFields reality = tls.object("reality");
    reality.allowOnly({"enabled", "public_key", "short_id"});
    const bool realityEnabled = reality.boolean("enabled");
    const QString publicKey = reality.string("public_key");
    const QString shortId = reality.string("short_id");

    // With TLS off, the fingerprint and reality values are not checked.
    if (!enabled) {
        return false;
    }
    if (utlsEnabled && !isKnownFingerprint(fingerprint)) {
        startProblem(owner, QStringLiteral("unknown uTLS fingerprint: ") + fingerprint);
    }
    // The checks are chained, so only the first reality fault is reported: missing uTLS, then the
    // key, then the short id.
    if (realityEnabled) {
        if (!utlsEnabled) {
            startProblem(owner, QStringLiteral("uTLS is required by reality client"));
        } else if (!isBase64UrlKey(publicKey)) {
            startProblem(owner, QStringLiteral("decode public_key: illegal base64 data"));
        } else if (!isShortId(shortId)) {
            startProblem(owner, QStringLiteral("decode short_id: invalid hex"));
        }
    }
    return true;
}

void OutboundChecker::checkTransport(const JsonFields& transport, bool tlsEnabled,
                                     const QString& owner) {
    // A missing type reads as empty and falls to the unknown-type branch.
    const QString type = transport.string("type");
    if (type == QLatin1String("ws")) {
        transport.allowOnly(
            {"type", "path", "headers", "max_early_data", "early_data_header_name"});
        transport.object("headers");
        transport.string("path");
        // The limit is above 65535, so a wrong value here reports int64.
        transport.integer("max_early_data", 0, 4294967295LL);
        transport.string("early_data_header_name");
    } else if (type == QLatin1String("grpc")) {
        transport.allowOnly(
            {"type", "service_name", "idle_timeout", "ping_timeout", "permit_without_stream"});
        transport.string("service_name");
    } else if (type == QLatin1String("http")) {
        transport.allowOnly(
            {"type", "host", "path", "method", "headers", "idle_timeout", "ping_timeout"});
        transport.stringList("host");
        transport.string("path");
    } else if (type == QLatin1String("httpupgrade")) {
        transport.allowOnly({"type", "host", "path", "headers"});
        transport.string("host");
        transport.string("path");
    } else if (type == QLatin1String("quic")) {
        transport.allowOnly({"type"});
        // QUIC needs the outbound's TLS enabled, reported as a start problem like the others.
        if (!tlsEnabled) {
            startProblem(owner, QStringLiteral("create client transport: quic: TLS required"));
        }
    } else {
        // Decoding stops at the type: nothing else of the object is looked at.
        transport.reject(QStringLiteral("type"), QStringLiteral("unknown transport type: ") + type);
    }
}

void OutboundChecker::checkGroup(const JsonFields& group, const QString& owner) {
    // An absent, null or empty member list is a start problem, not a decode error.
    if (group.stringList("outbounds").isEmpty()) {
        startProblem(owner, QStringLiteral("missing tags"));
    }
    group.string("url");
    group.integer("tolerance", 0, 65535);
    group.boolean("interrupt_exist_connections");
    qint64 idleTimeoutMs = kDefaultIdleTimeoutMs;
    // Both durations must parse when given; an idle_timeout of zero, such as "0s", keeps the
    // 30-minute default.
    for (const char* key : {"interval", "idle_timeout"}) {
        const QString text = group.string(key);
        const qint64 milliseconds = parseGoDurationMs(text);
        if (!text.isEmpty() && milliseconds < 0) {
            group.reject(QLatin1String(key),
                         QStringLiteral("time: invalid duration \"") + text + u'"');
        }
        if (QLatin1String(key) == QLatin1String("idle_timeout") && milliseconds > 0) {
            idleTimeoutMs = milliseconds;
        }
    }
    // An absent interval parses to -1 and never trips this; interval "1h" with no idle_timeout
    // gives 3600000 > 1800000 and is reported.
    if (parseGoDurationMs(group.string("interval")) > idleTimeoutMs) {
        startProblem(owner, QStringLiteral("interval must be less or equal than idle_timeout"));
    }
}

}  // namespace standin
