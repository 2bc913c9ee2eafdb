#include "engine.h"

#include "control_server.h"
#include "mixed_proxy_server.h"
#include "urltest_group.h"

#include <QTimer>

#include <utility>

namespace standin {

Engine::Engine(EngineSettings settings, FaultPlan faults, EngineLog* log, EngineLog* fatalLog,
               QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_faults(std::move(faults))
    , m_log(log)
    , m_fatalLog(fatalLog) {
    // The clock starts at construction, so the started line reports time spent in start() plus any
    // start delay.
    m_sinceStart.start();
    // The fault plan's extra rates go into the meter that the inbounds and control server share,
    // so they show up in reported traffic.
    m_meter.syntheticUp = m_faults.trafficUp;
    m_meter.syntheticDown = m_faults.trafficDown;
}

std::optional<int> Engine::start() {
    for (const QString& tag : std::as_const(m_settings.tunTags)) {
        // No device is made: the stand-in only serves the mixed inbound.
        m_log->info(QStringLiteral("inbound/tun[") + tag + QStringLiteral("]: started at tun0"));
    }
    for (const InboundSettings& inbound : std::as_const(m_settings.mixedInbounds)) {
        auto* server = new MixedProxyServer(inbound, &m_meter, this);
        const QString name = QStringLiteral("inbound/mixed[") + inbound.tag + u']';
        // Inbounds open in document order; the first one that cannot listen ends start() with
        // status 1, and inbounds opened before it are not closed here.
        if (!server->listen()) {
            m_fatalLog->fatal(QStringLiteral("start service: start ") + name +
                              QStringLiteral(": ") + server->errorText());
            return 1;
        }
        m_inbounds.append(server);
        m_log->info(name + QStringLiteral(": tcp server started at ") + server->boundAddress());
    }
    // This fault fires only after the inbounds are listening, so clients see the ports open before
    // the error lines and exit status 1.
    if (m_faults.errorsThenExit) {
        printErrorsAndExit();
        return 1;
    }
    QList<const UrlTestGroup*> groups;
    for (const OutboundSettings& outbound : std::as_const(m_settings.outbounds)) {
        if (outbound.isGroup()) {
            auto* group = new UrlTestGroup(outbound, m_settings, this);
            m_groups.append(group);
            groups.append(group);
        }
    }
    if (m_settings.controller.enabled) {
        m_controller = new ControlServer(m_settings, &m_meter, groups, this);
        if (!m_controller->listen()) {
            m_fatalLog->fatal(QStringLiteral("start service: ") + m_controller->errorText());
            return 1;
        }
        m_log->info(QStringLiteral("clash-api: restful api listening at ") +
                    m_controller->boundAddress());
    }
    // Groups start only once the control server, when enabled, is listening.
    for (UrlTestGroup* group : std::as_const(m_groups)) {
        group->start();
    }
    if (!m_faults.noStartMarker) {
        // The timer fires from the event loop, so even with a zero delay the started line comes
        // after start() returns and main enters exec().
        QTimer::singleShot(m_faults.startDelayMs, this, &Engine::announceStarted);
    }
    // A negative exit-after means no simulated failure; otherwise finished(1) makes main stop the
    // engine and leave the event loop with status 1.
    if (m_faults.exitAfterMs >= 0) {
        QTimer::singleShot(m_faults.exitAfterMs, this, [this] {
            m_fatalLog->fatal(QStringLiteral("engine stopped: simulated failure"));
            emit finished(1);
        });
    }
    return std::nullopt;
}

void Engine::announceStarted() {
    m_log->info(QStringLiteral("sing-box started (") +
                EngineLog::engineSeconds(m_sinceStart.elapsed()) + QStringLiteral("s)"));
}

void Engine::printErrorsAndExit() {
    m_log->error(QStringLiteral("outbound/vless[proxy]: dial failed: connection refused"));
    m_log->error(QStringLiteral("router: rule set invalid: simulated"));
    m_log->error(QStringLiteral("inbound/mixed[mixed-in]: unknown error 1"));
    m_log->error(QStringLiteral("outbound/vless[proxy]: handshake failed: EOF"));
    m_log->info(QStringLiteral("router: cleaning up"));
    m_log->info(QStringLiteral("network: interface monitor closed"));
}

// Only the listeners are closed; groups are not stopped here.
void Engine::stop() {
    for (MixedProxyServer* server : std::as_const(m_inbounds)) {
        server->close();
    }
    if (m_controller != nullptr) {
        m_controller->close();
    }
}

}  // namespace standin
