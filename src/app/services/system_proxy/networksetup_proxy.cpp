/*
 * Drives the proxies of macOS network services through networksetup; every public call first lists
 * the services, then runs the tool per service and per proxy kind. apply and clear touch only the
 * web and secure web proxies. readSettings records the web, secure web and SOCKS proxy of each
 * service as {"services": [...]}, and restore feeds that array back, switching off any listed
 * service it has no whole record for. The static parsers turn the tool's text into service names
 * and {enabled, host, port} objects. Each public coroutine catches std::exception itself and only
 * logs it.
 */
#include "services/system_proxy/networksetup_proxy.h"

#include "platform/child_process.h"
#include "services/system_proxy/proxy_command.h"

#include <QDebug>
#include <QJsonArray>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// The proxies of one service this backend keeps for restoring, by their name in the journal and
// in the tool's options (-get<tool>, -set<tool>, -set<tool>state). Only the first two are changed
// by apply; SOCKS is kept because programs use it alongside the others.
struct ProxyKind {
    QString name;
    QString tool;
    bool changedByApply;
};
// readSettings and restore both need an entry for every one of these kinds; a service lacking any
// of them is left out of the record and later switched off.
const QList<ProxyKind> kKinds{{u"web"_s, u"webproxy"_s, true},
                              {u"secureWeb"_s, u"securewebproxy"_s, true},
                              {u"socks"_s, u"socksfirewallproxy"_s, false}};

// toInt(-1) makes a missing or non-numeric port fail the range check, e.g. {"enabled": true,
// "host": "h"} gives -1 and is rejected.
bool isValidProxy(const QJsonObject& proxy) {
    const int port = proxy.value(u"port"_s).toInt(-1);
    return proxy.value(u"enabled"_s).isBool() && proxy.value(u"host"_s).isString() && port >= 0 &&
           port <= 65535;
}

}  // namespace

NetworksetupProxy::NetworksetupProxy(ProcessLauncher& launcher, QString toolPath)
    : m_launcher(launcher), m_toolPath(std::move(toolPath)) {}

// A trailing line break yields an empty last line; trimming plus the empty check drops it.
QStringList NetworksetupProxy::parseServices(const QByteArray& listing) {
    QStringList services;
    const QStringList lines = QString::fromUtf8(listing).split(u'\n');
    for (const QString& line : lines) {
        const QString name = line.trimmed();
        // The first line explains that an asterisk marks a disabled service; a disabled service
        // itself keeps its asterisk and is used under that name.
        if (name.isEmpty() || name.startsWith(QLatin1String("An asterisk"))) {
            continue;
        }
        services.append(name);
    }
    return services;
}

std::optional<QJsonObject> NetworksetupProxy::parseProxy(const QByteArray& answer) {
    std::optional<bool> enabled;
    std::optional<QString> host;
    std::optional<int> port;
    const QStringList lines = QString::fromUtf8(answer).split(u'\n');
    for (const QString& line : lines) {
        // Splitting at the first colon keeps any later colons in the value, so a server written
        // with colons stays whole.
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0) {
            continue;
        }
        const QString label = line.left(colon).trimmed();
        const QString value = line.mid(colon + 1).trimmed();
        if (label == u"Enabled"_s && (value == u"Yes"_s || value == u"No"_s)) {
            enabled = value == u"Yes"_s;
        } else if (label == u"Server"_s) {
            host = value;
        } else if (label == u"Port"_s) {
            bool valid = false;
            const int number = value.toInt(&valid);
            if (valid && number >= 0 && number <= 65535) {
                port = number;
            }
        }
    }
    if (!enabled || !host || !port) {
        return std::nullopt;
    }
    return QJsonObject{{u"enabled"_s, *enabled}, {u"host"_s, *host}, {u"port"_s, *port}};
}

// Goes through the launcher directly, like runTool, so a failing exit status does not throw here.
QCoro::Task<QStringList> NetworksetupProxy::networkServices() {
    const QStringList arguments{u"-listallnetworkservices"_s};
    const ProcessResult result = co_await m_launcher.run(m_toolPath, arguments, kProxyCommandLimit);
    co_return parseServices(result.stdoutText);
}

QCoro::Task<QByteArray> NetworksetupProxy::runTool(QStringList arguments) {
    // The tool's exit status says nothing useful (a disabled service fails); it is not examined.
    const ProcessResult result =
        co_await m_launcher.run(m_toolPath, std::move(arguments), kProxyCommandLimit);
    co_return result.stdoutText;
}

// An empty service list changes nothing and still logs success with "0 services".
QCoro::Task<void> NetworksetupProxy::apply(QString host, int port) {
    const QString portText = QString::number(port);
    try {
        const QStringList services = co_await networkServices();
        for (const QString& service : services) {
            const QStringList setHost{u"-setwebproxy"_s, service, host, portText};
            co_await runTool(setHost);
            const QStringList enable{u"-setwebproxystate"_s, service, u"on"_s};
            co_await runTool(enable);
            const QStringList setSecureHost{u"-setsecurewebproxy"_s, service, host, portText};
            co_await runTool(setSecureHost);
            const QStringList enableSecure{u"-setsecurewebproxystate"_s, service, u"on"_s};
            co_await runTool(enableSecure);
        }
        qInfo().noquote() << u"[tunnel] macOS system proxy set → "_s % host % u':' % portText %
                                 u" ("_s % QString::number(services.size()) % u" services)"_s;
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] macOS proxy set failed: "_s % describeFailure(error);
    }
}

// Only the web and secure web states go off; their server and port stay stored, and SOCKS is not
// touched.
QCoro::Task<void> NetworksetupProxy::switchOff(QString service) {
    const QStringList disable{u"-setwebproxystate"_s, service, u"off"_s};
    co_await runTool(disable);
    const QStringList disableSecure{u"-setsecurewebproxystate"_s, service, u"off"_s};
    co_await runTool(disableSecure);
}

QCoro::Task<void> NetworksetupProxy::clear() {
    try {
        const QStringList services = co_await networkServices();
        for (const QString& service : services) {
            co_await switchOff(service);
        }
        qInfo().noquote() << u"[tunnel] macOS system proxy cleared"_s;
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] macOS proxy clear failed: "_s % describeFailure(error);
    }
}

// Unlike the KDE backend, a proxy of ours does not make the whole result nothing: that one kind is
// recorded as off, so restore switches it off instead of back on.
QCoro::Task<std::optional<QJsonObject>> NetworksetupProxy::readSettings(QString host, int port) {
    QJsonArray services;
    try {
        const QStringList names = co_await networkServices();
        for (const QString& name : names) {
            QJsonObject service{{u"name"_s, name}};
            for (const ProxyKind& kind : kKinds) {
                const QStringList query{u"-get"_s % kind.tool, name};
                std::optional<QJsonObject> proxy = parseProxy(co_await runTool(query));
                // Breaking leaves the service with fewer keys than the check below needs, so it is
                // dropped from the record.
                if (!proxy) {
                    break;  // a disabled service answers with an error; it is switched off later
                }
                // One of ours that was never taken back is recorded as off.
                if (kind.changedByApply && proxy->value(u"host"_s) == host &&
                    proxy->value(u"port"_s).toInt() == port) {
                    proxy->insert(u"enabled"_s, false);
                }
                service.insert(kind.name, *proxy);
            }
            // The extra one is the "name" key: three kinds plus the name make four keys.
            if (service.size() == kKinds.size() + 1) {
                services.append(service);
            }
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] macOS proxy settings unreadable: "_s %
                                    describeFailure(error);
        co_return std::nullopt;
    }
    // With no services listed the record is an empty array; restore then switches off every
    // service present at that time.
    co_return QJsonObject{{u"services"_s, services}};
}

// A kind that was on gets its server, port and state written back; a SOCKS proxy that was off gets
// no command at all.
QCoro::Task<void> NetworksetupProxy::restoreService(QString service, QJsonObject settings) {
    for (const ProxyKind& kind : kKinds) {
        const QJsonObject proxy = settings.value(kind.name).toObject();
        if (proxy.value(u"enabled"_s).toBool()) {
            // Setting the server also switches the proxy on.
            const QStringList setHost{u"-set"_s % kind.tool, service,
                                      proxy.value(u"host"_s).toString(),
                                      QString::number(proxy.value(u"port"_s).toInt())};
            co_await runTool(setHost);
            const QStringList enable{u"-set"_s % kind.tool % u"state"_s, service, u"on"_s};
            co_await runTool(enable);
        } else if (kind.changedByApply) {
            // A proxy that was off goes off again; one we never touched stays as it is.
            const QStringList disable{u"-set"_s % kind.tool % u"state"_s, service, u"off"_s};
            co_await runTool(disable);
        }
    }
}

// Services listed now but absent from the record (added since, or dropped while reading) are
// switched off; recorded names no longer listed are skipped. A name recorded twice keeps its later
// entry, as QHash::insert replaces.
QCoro::Task<void> NetworksetupProxy::restore(QJsonObject settings) {
    // The recorded services whose settings are whole; any other service is switched off.
    QHash<QString, QJsonObject> recorded;
    const QJsonArray services = settings.value(u"services"_s).toArray();
    for (const QJsonValue& value : services) {
        const QJsonObject service = value.toObject();
        const bool whole = std::all_of(kKinds.cbegin(), kKinds.cend(), [&](const ProxyKind& kind) {
            return isValidProxy(service.value(kind.name).toObject());
        });
        if (whole && service.value(u"name"_s).isString()) {
            recorded.insert(service.value(u"name"_s).toString(), service);
        }
    }
    try {
        const QStringList names = co_await networkServices();
        for (const QString& name : names) {
            if (recorded.contains(name)) {
                co_await restoreService(name, recorded.value(name));
            } else {
                co_await switchOff(name);
            }
        }
        qInfo().noquote() << u"[tunnel] macOS system proxy restored ("_s %
                                 QString::number(names.size()) % u" services)"_s;
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] macOS proxy restore failed: "_s % describeFailure(error);
    }
}

}  // namespace veyra
