/*
 * Implements the GNOME system proxy backend by running the gsettings tool through runProxyTool,
 * one command per set or get. apply writes the http and https host and port, then switches the
 * mode to manual; clear only sets the mode to none. readSettings captures the mode plus the http,
 * https and socks addresses, parsing gsettings' quoted output with parseString and unescape.
 * restore writes them back, addresses before mode. Settings that cannot be parsed completely, or
 * that already point at the given address, are reported as unknown, so the caller switches the
 * proxy off instead.
 */
#include "services/system_proxy/gsettings_proxy.h"

#include "services/system_proxy/proxy_command.h"

#include <QDebug>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kProxySchema = u"org.gnome.system.proxy"_s;
// The address schemas this backend keeps for restoring, by their name in the journal. Only the
// first two are changed by apply; socks is kept because manual mode uses it as well.
const QStringList kAddressKinds{u"http"_s, u"https"_s, u"socks"_s};
// The modes readSettings accepts and restore writes back; any other mode counts as unknown.
const QStringList kModes{u"none"_s, u"manual"_s, u"auto"_s};

QString schemaOf(const QString& kind) {
    return kProxySchema % u'.' % kind;
}

// A string in GVariant text form, so that gsettings never reads it as another type.
QString variantString(QString text) {
    text.replace(u'\\', u"\\\\"_s).replace(u'\'', u"\\'"_s);
    return u'\'' % text % u'\'';
}

// Accepts 0 to 65535: "8080" gives 8080, while "70000", "-1" or "" give nothing.
std::optional<int> parsePort(const QString& text) {
    bool valid = false;
    const int port = text.toInt(&valid);
    if (!valid || port < 0 || port > 65535) {
        return std::nullopt;
    }
    return port;
}

// One escaped character of a GVariant string, after the backslash; `at` moves past it.
std::optional<QString> unescape(const QString& text, qsizetype& at) {
    const QChar code = text.at(at++);
    const auto hex = [&text, &at](qsizetype digits) -> std::optional<QString> {
        bool valid = false;
        const uint value = text.mid(at, digits).toUInt(&valid, 16);
        at += digits;
        if (!valid || value > 0x10FFFF) {
            return std::nullopt;
        }
        const char32_t codePoint = value;
        return QString::fromUcs4(&codePoint, 1);
    };
    switch (code.unicode()) {
        case u'a':
            return u"\a"_s;
        case u'b':
            return u"\b"_s;
        case u'f':
            return u"\f"_s;
        case u'n':
            return u"\n"_s;
        case u'r':
            return u"\r"_s;
        case u't':
            return u"\t"_s;
        case u'v':
            return u"\v"_s;
        case u'u':
            return hex(4);
        case u'U':
            return hex(8);
        default:
            return QString(code);
    }
}

struct Address {
    QString host;
    int port = 0;
};

// Reads settings[kind] as {host, port}. A missing kind, a non-string host, or a port that is
// missing (read as -1) or outside 0 to 65535 gives nothing.
std::optional<Address> addressIn(const QJsonObject& settings, const QString& kind) {
    const QJsonObject address = settings.value(kind).toObject();
    const QJsonValue host = address.value(u"host"_s);
    const int port = address.value(u"port"_s).toInt(-1);
    if (!host.isString() || port < 0 || port > 65535) {
        return std::nullopt;
    }
    return Address{host.toString(), port};
}

bool pointsAt(const std::optional<Address>& address, const QString& host, int port) {
    return address && address->host == host && address->port == port;
}

}  // namespace

GsettingsProxy::GsettingsProxy(ProcessLauncher& launcher, QString toolPath)
    : m_launcher(launcher), m_toolPath(std::move(toolPath)) {}

// The opening quote may be single or double, and the closing one must match. For example, 'a\tb'
// gives a, a tab and b; '' gives an empty string; 'a'b' gives nothing because of the bare inner
// quote. A backslash directly before the closing quote has nothing to escape, so it fails.
std::optional<QString> GsettingsProxy::parseString(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 2 || (trimmed.front() != u'\'' && trimmed.front() != u'"') ||
        trimmed.back() != trimmed.front()) {
        return std::nullopt;
    }
    const QChar quote = trimmed.front();
    QString value;
    qsizetype at = 1;
    const qsizetype end = trimmed.size() - 1;
    while (at < end) {
        const QChar character = trimmed.at(at++);
        if (character == quote) {
            return std::nullopt;  // a quote inside must be escaped
        }
        if (character != u'\\') {
            value.append(character);
            continue;
        }
        if (at >= end) {
            return std::nullopt;
        }
        const std::optional<QString> escaped = unescape(trimmed, at);
        if (!escaped || at > end) {
            return std::nullopt;
        }
        value.append(*escaped);
    }
    return value;
}

// Does not catch: failures from runProxyTool propagate to apply, clear, readSettings and restore,
// each of which catches std::exception.
QCoro::Task<void> GsettingsProxy::set(QString schema, QString key, QString value) {
    const QStringList arguments{u"set"_s, schema, key, value};
    co_await runProxyTool(m_launcher, m_toolPath, arguments);
}

// Output is trimmed, so the trailing newline does not reach parseString or parsePort.
QCoro::Task<QString> GsettingsProxy::get(QString schema, QString key) {
    const QStringList arguments{u"get"_s, schema, key};
    const QByteArray output = co_await runProxyTool(m_launcher, m_toolPath, arguments);
    co_return QString::fromUtf8(output).trimmed();
}

// Never throws; a failure part-way is logged and leaves whatever keys were already written. The
// socks address is never changed here.
QCoro::Task<void> GsettingsProxy::apply(QString host, int port) {
    const QString hostValue = variantString(host);
    const QString portValue = QString::number(port);
    try {
        // Addresses first, so that the manual mode never points at someone else's old proxy.
        co_await set(schemaOf(u"http"_s), u"host"_s, hostValue);
        co_await set(schemaOf(u"http"_s), u"port"_s, portValue);
        co_await set(schemaOf(u"https"_s), u"host"_s, hostValue);
        co_await set(schemaOf(u"https"_s), u"port"_s, portValue);
        co_await set(kProxySchema, u"mode"_s, u"'manual'"_s);
        qInfo().noquote() << u"[tunnel] GNOME system proxy set → "_s % host % u':' % portValue;
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] GNOME proxy set failed: "_s % describeFailure(error);
    }
}

QCoro::Task<void> GsettingsProxy::clear() {
    try {
        co_await set(kProxySchema, u"mode"_s, u"'none'"_s);
        qInfo().noquote() << u"[tunnel] GNOME system proxy cleared"_s;
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] GNOME proxy clear failed: "_s % describeFailure(error);
    }
}

// Each of the mode and the three addresses must parse, or nothing is returned. One failed get or
// parse therefore means "not known".
QCoro::Task<std::optional<QJsonObject>> GsettingsProxy::readSettings(QString host, int port) {
    QJsonObject settings;
    try {
        const std::optional<QString> mode = parseString(co_await get(kProxySchema, u"mode"_s));
        if (!mode || !kModes.contains(*mode)) {
            co_return std::nullopt;
        }
        settings.insert(u"mode"_s, *mode);
        for (const QString& kind : kAddressKinds) {
            const std::optional<QString> addressHost =
                parseString(co_await get(schemaOf(kind), u"host"_s));
            const std::optional<int> addressPort =
                parsePort(co_await get(schemaOf(kind), u"port"_s));
            if (!addressHost || !addressPort) {
                co_return std::nullopt;
            }
            settings.insert(kind,
                            QJsonObject{{u"host"_s, *addressHost}, {u"port"_s, *addressPort}});
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] GNOME proxy settings unreadable: "_s %
                                    describeFailure(error);
        co_return std::nullopt;
    }
    // A manual mode whose http or https address already equals host:port is treated as ours, for
    // example left by a killed run. Returning nothing makes the later undo switch the proxy off
    // rather than reinstate our own address.
    if (settings.value(u"mode"_s) == u"manual"_s &&
        (pointsAt(addressIn(settings, u"http"_s), host, port) ||
         pointsAt(addressIn(settings, u"https"_s), host, port))) {
        co_return std::nullopt;
    }
    co_return settings;
}

QCoro::Task<void> GsettingsProxy::restore(QJsonObject settings) {
    const QString mode = settings.value(u"mode"_s).toString();
    QList<std::pair<QString, Address>> addresses;
    for (const QString& kind : kAddressKinds) {
        if (const std::optional<Address> address = addressIn(settings, kind)) {
            addresses.append({kind, *address});
        }
    }
    // Settings that were off, or incomplete ones that would leave ours in place, end off.
    if (mode == u"none"_s || !kModes.contains(mode) || addresses.size() != kAddressKinds.size()) {
        co_await clear();
        co_return;
    }
    try {
        // Addresses first, as in apply, so that the restored mode never points at ours.
        for (const auto& [kind, address] : addresses) {
            co_await set(schemaOf(kind), u"host"_s, variantString(address.host));
            co_await set(schemaOf(kind), u"port"_s, QString::number(address.port));
        }
        // The mode goes through variantString like the hosts; only values from kModes reach this
        // point.
        co_await set(kProxySchema, u"mode"_s, variantString(mode));
        qInfo().noquote() << u"[tunnel] GNOME system proxy restored (mode "_s % mode % u')';
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] GNOME proxy restore failed: "_s % describeFailure(error);
    }
}

}  // namespace veyra
