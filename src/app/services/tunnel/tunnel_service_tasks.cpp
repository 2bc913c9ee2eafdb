// What runs beside a live engine: the selection poll, the traffic reader, the public-address
// look-up and the system proxy. None of them is awaited by the connect that started it, and
// each re-checks that its connection is still the current one after every wait.

#include "services/tunnel/tunnel_service.h"

#include "core/build_settings.h"
#include "net/http_client.h"
#include "services/system_proxy/system_proxy.h"
#include "services/tunnel/engine_control.h"
#include "services/tunnel/public_address_lookup.h"
#include "services/tunnel/traffic_reader.h"

#include <QCoroTimer>

namespace veyra {

QCoro::Task<> TunnelService::pollSelection(quint64 attempt) {
    QPointer<TunnelService> self(this);
    for (int i = 0; i < m_options.selectionPollAttempts; ++i) {
        co_await QCoro::sleepFor(m_options.selectionPollInterval);
        if (!self || !isCurrentConnection(attempt) || m_status != TunnelStatus::connected) {
            co_return;
        }
        if (!m_candidates || !m_control) {
            co_return;
        }
        QString chosen;
        try {
            // A copy: the service may drop its control client while the request runs.
            const EngineControl control = *m_control;
            chosen = co_await control.currentSelection(m_options.selectionRequestTimeout,
                                                       m_requestsCancel);
        } catch (const std::exception&) {
            // The engine may not answer yet; try again.
        }
        if (!self || !isCurrentConnection(attempt) || m_status != TunnelStatus::connected ||
            !m_candidates) {
            co_return;
        }
        if (chosen.isEmpty()) {
            continue;
        }
        for (const auto& [tag, server] : *m_candidates) {
            if (tag == chosen) {
                m_currentServer = server;
                m_candidates.reset();
                Q_EMIT changed();
                co_return;
            }
        }
    }
    if (self && isCurrentConnection(attempt) && m_candidates && !m_candidates->isEmpty()) {
        m_currentServer = m_candidates->first().second;
        m_candidates.reset();
        Q_EMIT changed();
    }
}

QCoro::Task<> TunnelService::startTrafficReader(quint64 attempt) {
    QPointer<TunnelService> self(this);
    co_await QCoro::sleepFor(m_options.trafficDelay);
    if (!self || !isCurrentConnection(attempt) || m_status != TunnelStatus::connected ||
        !m_control) {
        co_return;
    }
    m_trafficReader->start(m_control->url(QStringLiteral("/traffic")), m_control->authorization(),
                           m_options.trafficConnectTimeout);
}

void TunnelService::stopTrafficReader() {
    m_trafficReader->stop();
}

QCoro::Task<> TunnelService::fetchCurrentIp(quint64 attempt) {
    QPointer<TunnelService> self(this);
    co_await QCoro::sleepFor(m_options.addressLookupDelay);
    if (!self || !isCurrentConnection(attempt) || m_status != TunnelStatus::connected) {
        co_return;
    }
    PublicAddressLookup::Options options;
    options.echoUrl = m_options.addressEchoUrl.isEmpty()
                          ? QUrl(BuildSettings::current().addressEchoUrl)
                          : m_options.addressEchoUrl;
    options.proxyHost = m_options.proxyHost;
    options.proxyPort = m_options.proxyPort;
    options.timeout = m_options.addressLookupTimeout;
    options.extraCaCertificates = m_options.extraCaCertificates;
    const PublicAddressLookup lookup(options);

    std::optional<QString> address;
    std::optional<QString> failure;
    try {
        address = co_await lookup.fetch(m_requestsCancel);
    } catch (const std::exception& error) {
        failure = errorText(error);
    }
    // A connection that ended meanwhile has already cleared the address (and cancelled this).
    if (!self || !isCurrentConnection(attempt) || m_status != TunnelStatus::connected) {
        co_return;
    }
    if (failure) {
        qWarning().noquote() << QStringLiteral("[tunnel] IP fetch failed: ") + *failure;
        m_currentIp.reset();
    } else {
        m_currentIp = address;
    }
    Q_EMIT changed();
}

QCoro::Task<> TunnelService::applySystemProxy() {
    // Shared ownership keeps the backend alive while its commands run, whatever happens here.
    const std::shared_ptr<SystemProxy> proxy = m_dependencies.systemProxy;
    if (proxy) {
        co_await proxy->apply(m_options.proxyHost, m_options.proxyPort);
    }
}

QCoro::Task<> TunnelService::clearSystemProxy() {
    const std::shared_ptr<SystemProxy> proxy = m_dependencies.systemProxy;
    if (!proxy) {
        co_return;
    }
    try {
        co_await proxy->clear();
    } catch (const std::exception& error) {
        // Backends log their own failures; this only keeps a stray one from escaping a
        // disconnect, which never throws.
        qWarning().noquote() << QStringLiteral("[tunnel] system proxy clear failed: ") +
                                    errorText(error);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("[tunnel] system proxy clear failed");
    }
}

}  // namespace veyra
