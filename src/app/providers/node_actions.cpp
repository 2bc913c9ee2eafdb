#include "providers/node_actions.h"

#include "providers/app_container.h"
#include "providers/node_display.h"
#include "services/tunnel/node_prober.h"
#include "services/tunnel/tunnel_service_base.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace veyra {

namespace {

QString signedInUuid(AuthNotifier& session) {
    const std::optional<AuthState>& state = session.value();
    if (!state || !state->user) {
        return {};
    }
    return state->user->uuid();
}

// Results of one latency test on their way into serverLatenciesProvider. They are written in
// batches: the provider's map is a value, and replacing it once per node of a long list would
// copy it once per node.
class LatencyWriter {
public:
    // current says whether the node list the results belong to is still the one shown.
    LatencyWriter(StateCell<ServerLatencies>& cell, std::function<bool()> current)
        : m_cell(&cell), m_current(std::move(current)) {}

    void add(qint64 id, std::optional<int> latency) {
        m_pending.insert(id, latency);
        if (m_flushQueued || !m_cell) {
            return;
        }
        m_flushQueued = true;
        QTimer::singleShot(kBatchDelay, m_cell.data(),
                           [this, alive = std::weak_ptr<bool>(m_alive)] {
                               if (alive.lock()) {
                                   flush();
                               }
                           });
    }

    void flush() {
        m_flushQueued = false;
        if (!m_cell || m_pending.isEmpty() || !m_current()) {
            m_pending.clear();
            return;
        }
        ServerLatencies updated = m_cell->value();
        updated.insert(m_pending);
        m_pending.clear();
        m_cell->set(std::move(updated));
    }

private:
    static constexpr std::chrono::milliseconds kBatchDelay{50};

    QPointer<StateCell<ServerLatencies>> m_cell;
    std::function<bool()> m_current;
    ServerLatencies m_pending;
    bool m_flushQueued = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace

void selectNode(AppContainer& container, const Server& server) {
    container.selectedServerProvider().set(server);
    TunnelServiceBase& tunnel = container.tunnelServiceProvider();
    if (tunnel.status() != TunnelStatus::connected && tunnel.status() != TunnelStatus::connecting) {
        return;
    }
    // The service stops the running engine itself and reports the outcome as its status.
    tunnel.connect(
        server, container.appRoutesProvider().state(),
        container.customDirectRulesProvider().state(), container.customProxyRulesProvider().state(),
        container.lanProxyEnabledProvider().state(), container.proxyModeProvider().value(),
        container.tunModeProvider().state(), signedInUuid(container.authNotifierProvider()));
}

QCoro::Task<> runLatencyTest(AppContainer& container, QList<Server> servers,
                             std::function<void(const Server&, std::optional<int>)> onResult) {
    const quint64 generation = container.serverListGeneration();
    LatencyWriter writer(container.serverLatenciesProvider(), [&container, generation] {
        return container.serverListGeneration() == generation;
    });
    // The frame owns the prober, so the run goes on when the screen that began it has closed.
    const NodeProber prober(container.platform().tcpConnector, kProbeTimeout);
    // Named, not a temporary in the awaited call: GCC 12 destroys such temporaries twice.
    NodeProber::ResultCallback report = [&servers, &onResult, &writer](
                                            qsizetype index,
                                            std::optional<std::chrono::milliseconds> elapsed) {
        const Server& server = servers.at(index);
        std::optional<int> latency;
        if (elapsed) {
            latency = displayedLatency(*elapsed);
        }
        // Ids are list positions: under a newer list this id names another node.
        writer.add(server.id(), latency);
        if (onResult) {
            onResult(server, latency);
        }
    };
    co_await prober.probeEach(servers, kProbesInFlight, std::move(report));
    writer.flush();
}

QCoro::Task<> runConnectivityTest(AppContainer& container, QList<Server> servers,
                                  std::function<void(const Server&, bool)> onResult) {
    const NodeProber prober(container.platform().tcpConnector, kProbeTimeout);
    NodeProber::ResultCallback report =
        [&servers, &onResult](qsizetype index, std::optional<std::chrono::milliseconds> elapsed) {
            if (onResult) {
                onResult(servers.at(index), elapsed.has_value());
            }
        };
    co_await prober.probeEach(servers, kProbesInFlight, std::move(report));
}

}  // namespace veyra
