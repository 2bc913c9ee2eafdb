#include "services/system_proxy/networksetup_proxy.h"

#include "platform/child_process.h"
#include "services/system_proxy/proxy_command.h"

#include <QDebug>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

NetworksetupProxy::NetworksetupProxy(ProcessLauncher& launcher, QString toolPath)
    : m_launcher(launcher), m_toolPath(std::move(toolPath)) {}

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

QCoro::Task<QStringList> NetworksetupProxy::networkServices() {
    const QStringList arguments{u"-listallnetworkservices"_s};
    const ProcessResult result = co_await m_launcher.run(m_toolPath, arguments, kProxyCommandLimit);
    co_return parseServices(result.stdoutText);
}

QCoro::Task<void> NetworksetupProxy::runTool(QStringList arguments) {
    // The tool's exit status says nothing useful (a disabled service fails); it is not examined.
    co_await m_launcher.run(m_toolPath, std::move(arguments), kProxyCommandLimit);
}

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

QCoro::Task<void> NetworksetupProxy::clear() {
    try {
        const QStringList services = co_await networkServices();
        for (const QString& service : services) {
            const QStringList disable{u"-setwebproxystate"_s, service, u"off"_s};
            co_await runTool(disable);
            const QStringList disableSecure{u"-setsecurewebproxystate"_s, service, u"off"_s};
            co_await runTool(disableSecure);
        }
        qInfo().noquote() << u"[tunnel] macOS system proxy cleared"_s;
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] macOS proxy clear failed: "_s % describeFailure(error);
    }
}

}  // namespace veyra
