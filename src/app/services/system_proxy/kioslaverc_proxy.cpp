#include "services/system_proxy/kioslaverc_proxy.h"

#include "services/system_proxy/proxy_command.h"

#include <QDebug>
#include <QRegularExpression>

namespace veyra {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kProxyType = u"ProxyType"_s;
// ProxyType values of kioslaverc.
const QString kNoProxy = u"0"_s;
const QString kManualProxy = u"1"_s;
// The entries this backend keeps for restoring. Only the first two are changed by apply; the
// socks entry is kept because manual mode uses it as well.
const QStringList kEntries{u"httpProxy"_s, u"httpsProxy"_s, u"socksProxy"_s};

QStringList keyArguments(const QString& key) {
    return {u"--file"_s, u"kioslaverc"_s, u"--group"_s, u"Proxy Settings"_s, u"--key"_s, key};
}

// KDE keeps the address and port in one value separated by a space.
QString addressEntry(const QString& host, int port) {
    return u"http://"_s % host % u' ' % QString::number(port);
}

// No entry and 0 both mean no proxy; the other types are small numbers.
bool isProxyOn(const QString& type) {
    static const QRegularExpression kType(u"^[1-9][0-9]?$"_s);
    return kType.match(type).hasMatch();
}

}  // namespace

KioslavercProxy::KioslavercProxy(ProcessLauncher& launcher, QString kwriteconfigPath,
                                 QString kreadconfigPath, QString dbusSendPath)
    : m_launcher(launcher)
    , m_kwriteconfigPath(std::move(kwriteconfigPath))
    , m_kreadconfigPath(std::move(kreadconfigPath))
    , m_dbusSendPath(std::move(dbusSendPath)) {}

QCoro::Task<void> KioslavercProxy::writeKey(QString key, QString value) {
    const QStringList arguments = keyArguments(key) << value;
    co_await runProxyTool(m_launcher, m_kwriteconfigPath, arguments);
}

QCoro::Task<QString> KioslavercProxy::readKey(QString key) {
    const QByteArray output =
        co_await runProxyTool(m_launcher, m_kreadconfigPath, keyArguments(key));
    QString value = QString::fromUtf8(output);
    // The tool ends the value with a line break; the value itself is kept as it is.
    if (value.endsWith(u'\n')) {
        value.chop(1);
    }
    co_return value;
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
    const QString address = addressEntry(host, port);
    try {
        co_await writeKey(u"httpProxy"_s, address);
        co_await writeKey(u"httpsProxy"_s, address);
        co_await writeKey(kProxyType, kManualProxy);
        co_await announceChange();
        qInfo().noquote() << u"[tunnel] KDE system proxy set → "_s % host % u':' %
                                 QString::number(port);
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] KDE proxy set failed: "_s % describeFailure(error);
    }
}

QCoro::Task<void> KioslavercProxy::clear() {
    try {
        co_await writeKey(kProxyType, kNoProxy);
        co_await announceChange();
        qInfo().noquote() << u"[tunnel] KDE system proxy cleared"_s;
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] KDE proxy clear failed: "_s % describeFailure(error);
    }
}

QCoro::Task<std::optional<QJsonObject>> KioslavercProxy::readSettings(QString host, int port) {
    if (m_kreadconfigPath.isEmpty()) {
        co_return std::nullopt;
    }
    QJsonObject settings;
    try {
        settings.insert(kProxyType, co_await readKey(kProxyType));
        for (const QString& entry : kEntries) {
            settings.insert(entry, co_await readKey(entry));
        }
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] KDE proxy settings unreadable: "_s %
                                    describeFailure(error);
        co_return std::nullopt;
    }
    const QString ours = addressEntry(host, port);
    if (settings.value(kProxyType) == kManualProxy &&
        (settings.value(u"httpProxy"_s) == ours || settings.value(u"httpsProxy"_s) == ours)) {
        co_return std::nullopt;
    }
    co_return settings;
}

QCoro::Task<void> KioslavercProxy::restore(QJsonObject settings) {
    const QString type = settings.value(kProxyType).toString();
    const bool complete =
        std::all_of(kEntries.cbegin(), kEntries.cend(),
                    [&](const QString& entry) { return settings.value(entry).isString(); });
    // Settings that were off, or incomplete ones that would leave ours in place, end off.
    if (!isProxyOn(type) || !complete) {
        co_await clear();
        co_return;
    }
    try {
        // Entries first, as in apply, so that the restored type never points at ours.
        for (const QString& entry : kEntries) {
            co_await writeKey(entry, settings.value(entry).toString());
        }
        co_await writeKey(kProxyType, type);
        co_await announceChange();
        qInfo().noquote() << u"[tunnel] KDE system proxy restored (ProxyType "_s % type % u')';
    } catch (const std::exception& error) {
        qWarning().noquote() << u"[tunnel] KDE proxy restore failed: "_s % describeFailure(error);
    }
}

}  // namespace veyra
