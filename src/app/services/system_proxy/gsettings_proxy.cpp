#include "services/system_proxy/gsettings_proxy.h"

#include "services/system_proxy/proxy_command.h"

#include <QDebug>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kProxySchema = u"org.gnome.system.proxy"_s;
const QString kHttpSchema = u"org.gnome.system.proxy.http"_s;
const QString kHttpsSchema = u"org.gnome.system.proxy.https"_s;

// A string in GVariant text form, so that gsettings never reads it as another type.
QString variantString(QString text) {
    text.replace(u'\\', u"\\\\"_s).replace(u'\'', u"\\'"_s);
    return u'\'' % text % u'\'';
}

}  // namespace

GsettingsProxy::GsettingsProxy(ProcessLauncher& launcher, QString toolPath)
    : m_launcher(launcher), m_toolPath(std::move(toolPath)) {}

QCoro::Task<void> GsettingsProxy::set(QString schema, QString key, QString value) {
    const QStringList arguments{u"set"_s, schema, key, value};
    co_await runProxyTool(m_launcher, m_toolPath, arguments);
}

QCoro::Task<void> GsettingsProxy::apply(QString host, int port) {
    const QString hostValue = variantString(host);
    const QString portValue = QString::number(port);
    try {
        // Addresses first, so that the manual mode never points at someone else's old proxy.
        co_await set(kHttpSchema, u"host"_s, hostValue);
        co_await set(kHttpSchema, u"port"_s, portValue);
        co_await set(kHttpsSchema, u"host"_s, hostValue);
        co_await set(kHttpsSchema, u"port"_s, portValue);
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

}  // namespace veyra
