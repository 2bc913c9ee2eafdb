/*
 * Answers connect() from per-address scripts keyed as "host:port". The outcome is settled at once
 * from the script and the caller's time-out. The coroutine then sleeps for the elapsed time on the
 * event loop before returning it.
 */
#include "platform/memory/scripted_tcp_connector.h"

#include <QCoroTimer>

namespace veyra {

QCoro::Task<TcpConnectResult> ScriptedTcpConnector::connect(QString host, quint16 port,
                                                            std::chrono::milliseconds timeout) {
    const QString key = addressKey(host, port);
    m_calls.append(key);
    // An unscripted address gets this default: refused with zero delay, so it answers without
    // waiting.
    const Script script = m_scripts.value(key, Script{false, std::chrono::milliseconds{0}});

    TcpConnectResult result;
    // A silent address, or a delay longer than the time-out, ends as a time-out after the full
    // time-out. For example, a 500 ms delay with a 200 ms time-out waits 200 ms and reports a
    // time-out. A delay exactly equal to the time-out still gets the scripted answer.
    if (!script.delay || *script.delay > timeout) {
        result.elapsed = timeout;
        result.error = timeoutError();
    } else {
        result.elapsed = *script.delay;
        result.connected = script.reachable;
        if (!script.reachable) {
            result.error = refusedError();
        }
    }
    // Only locals are touched after the wait: the connector may be gone by then.
    if (result.elapsed.count() > 0) {
        // With zero elapsed time there is no wait, and the result is returned without a trip
        // through the event loop.
        co_await QCoro::sleepFor(result.elapsed);
    }
    co_return result;
}

void ScriptedTcpConnector::setReachable(const QString& host, quint16 port,
                                        std::chrono::milliseconds delay) {
    // Inserting replaces any earlier script for the same address; setRefused and setSilent do the
    // same.
    m_scripts.insert(addressKey(host, port), Script{true, delay});
}

void ScriptedTcpConnector::setRefused(const QString& host, quint16 port,
                                      std::chrono::milliseconds delay) {
    m_scripts.insert(addressKey(host, port), Script{false, delay});
}

void ScriptedTcpConnector::setSilent(const QString& host, quint16 port) {
    m_scripts.insert(addressKey(host, port), Script{false, std::nullopt});
}

QString ScriptedTcpConnector::timeoutError() {
    return QStringLiteral("Connection timed out");
}

QString ScriptedTcpConnector::refusedError() {
    return QStringLiteral("Connection refused");
}

QString ScriptedTcpConnector::addressKey(const QString& host, quint16 port) {
    return host % u':' % QString::number(port);
}

}  // namespace veyra
