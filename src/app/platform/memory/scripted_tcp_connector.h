#pragma once

#include "platform/tcp_connector.h"

#include <QMap>
#include <QStringList>

namespace veyra {

// TCP connections answered from a script: per host and port a result and how long (real time,
// on the event loop) the answer takes. A delay longer than the caller's time-out ends as a
// time-out at the time-out. Unscripted addresses are refused at once. Calls are logged as
// "host:port".
class ScriptedTcpConnector : public TcpConnector {
public:
    QCoro::Task<TcpConnectResult> connect(QString host, quint16 port,
                                          std::chrono::milliseconds timeout) override;

    void setReachable(const QString& host, quint16 port,
                      std::chrono::milliseconds delay = std::chrono::milliseconds{0});
    void setRefused(const QString& host, quint16 port,
                    std::chrono::milliseconds delay = std::chrono::milliseconds{0});
    // The address never answers: every attempt ends at its time-out.
    void setSilent(const QString& host, quint16 port);

    const QStringList& calls() const { return m_calls; }

    static QString timeoutError();
    static QString refusedError();

private:
    struct Script {
        bool reachable = false;
        std::optional<std::chrono::milliseconds> delay;  // nothing: never answers
    };

    static QString addressKey(const QString& host, quint16 port);

    QMap<QString, Script> m_scripts;
    QStringList m_calls;
};

}  // namespace veyra
