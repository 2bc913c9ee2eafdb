/*
 * Implements two system-proxy doubles and a port probe. One double logs each request as a text
 * line. The other waits a set time before each change and then records the state that change
 * leaves. The probe checks the engine's two fixed loopback ports.
 */
#include "support/engine/engine_test_doubles.h"

#include <QCoroTimer>
#include <QHostAddress>
#include <QStringBuilder>
#include <QTcpServer>

namespace veyra {

QCoro::Task<void> RecordingSystemProxy::apply(QString host, int port) {
    calls.append(u"apply " % host % u':' % QString::number(port));
    co_return;
}

QCoro::Task<void> RecordingSystemProxy::clear() {
    calls.append(QStringLiteral("clear"));
    co_return;
}

SlowSystemProxy::SlowSystemProxy(std::chrono::milliseconds duration) : m_duration(duration) {}

QCoro::Task<void> SlowSystemProxy::apply(QString, int) {
    co_await QCoro::sleepFor(m_duration);
    // The state is set only after the sleep, so a test sees the old state while a change is still
    // in progress.
    m_state = QStringLiteral("applied");
}

QCoro::Task<void> SlowSystemProxy::clear() {
    co_await QCoro::sleepFor(m_duration);
    m_state = QStringLiteral("cleared");
}

QCoro::Task<std::optional<QJsonObject>> SlowSystemProxy::readSettings(QString, int) {
    co_return QJsonObject{{QStringLiteral("proxy"), kUsersProxy}};
}

QCoro::Task<void> SlowSystemProxy::restore(QJsonObject settings) {
    co_await QCoro::sleepFor(m_duration);
    m_state = u"restored " % settings.value(QStringLiteral("proxy")).toString();
}

bool enginePortsFree() {
    for (const quint16 port : {quint16(9090), quint16(10808)}) {
        QTcpServer probe;
        // A port that another listener holds cannot be bound. The probe closes when it leaves
        // scope, which frees the port again.
        if (!probe.listen(QHostAddress::LocalHost, port)) {
            return false;
        }
    }
    return true;
}

}  // namespace veyra
