#include "services/system_proxy/kioslaverc_proxy.h"

#include "services/system_proxy/proxy_command.h"

#include <QDebug>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

// ProxyType values of kioslaverc.
const QString kNoProxy = u"0"_s;
const QString kManualProxy = u"1"_s;

}  // namespace

KioslavercProxy::KioslavercProxy(ProcessLauncher& launcher, QString kwriteconfigPath,
                                 QString dbusSendPath)
    : m_launcher(launcher)
    , m_kwriteconfigPath(std::move(kwriteconfigPath))
    , m_dbusSendPath(std::move(dbusSendPath)) {}

QCoro::Task<void> KioslavercProxy::writeKey(QString key, QString value) {
    const QStringList arguments{
        u"--file"_s, u"kioslaverc"_s, u"--group"_s, u"Proxy Settings"_s, u"--key"_s, key, value};
    co_await runProxyTool(m_launcher, m_kwriteconfigPath, arguments);
}

QCoro::Task<void> KioslavercProxy::announceChange() {
    if (m_dbusSendPath.isEmpty()) {
        // Without dbus-send the new settings reach programs when they next start.
        co_return;
    }
    // "string:" is an empty string argument (a shell would write string:'').
    const QStringList arguments{u"--type=signal"_s, u"/KIO/Scheduler"_s,
                                u"org.kde.KIO.Scheduler.reparseSlaveConfiguration"_s, u"string:"_s};
    co_await runProxyTool(m_launcher, m_dbusSendPath, arguments);
}

QCoro::Task<void> KioslavercProxy::apply(QString host, int port) {
    // KDE keeps the address and port in one value separated by a space.
    const QString address = u"http://"_s % host % u' ' % QString::number(port);
    try {
        co_await writeKey(u"httpProxy"_s, address);
        co_await writeKey(u"httpsProxy"_s, address);
        co_await writeKey(u"ProxyType"_s, kManualProxy);
        co_await announceChange();
        qInfo().noquote() << u"[tunnel] KDE system proxy set → "_s % host % u':' %
                                 QString::number(port);
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] KDE proxy set failed: "_s % describeFailure(error);
    }
}

QCoro::Task<void> KioslavercProxy::clear() {
    try {
        co_await writeKey(u"ProxyType"_s, kNoProxy);
        co_await announceChange();
        qInfo().noquote() << u"[tunnel] KDE system proxy cleared"_s;
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] KDE proxy clear failed: "_s % describeFailure(error);
    }
}

}  // namespace veyra
