/*
 * Carries the selection and the latency state across reloads of the node list. ServerListSync
 * listens for the list's settled signal. On each successful value it bumps the generation, empties
 * the latencies and finds the selection again with resolveSelection.
 */
#include "providers/server_list_sync.h"

namespace veyra {

std::optional<Server> resolveSelection(const std::optional<Server>& selected,
                                       const QList<Server>& servers) {
    if (!selected) {
        return std::nullopt;
    }
    for (const Server& server : servers) {
        // The first entry that matches on all four fields wins, so of two identical entries the
        // earlier one is picked.
        if (server.name() == selected->name() && server.type() == selected->type() &&
            server.host() == selected->host() && server.port() == selected->port()) {
            return server;
        }
    }
    return std::nullopt;
}

ServerListSync::ServerListSync(FutureValue<QList<Server>>& servers,
                               StateCell<ServerLatencies>& latencies,
                               StateCell<std::optional<Server>>& selected, QObject* parent)
    : QObject(parent), m_servers(servers), m_latencies(latencies), m_selected(selected) {
    connect(&m_servers, &FutureValueBase::settled, this, &ServerListSync::adopt);
}

void ServerListSync::adopt() {
    // An error or a missing value leaves the generation, the latencies and the selection as they
    // were.
    if (m_servers.error() || !m_servers.value()) {
        return;
    }
    // The count is bumped before the latencies are cleared, so any measurement tagged with the old
    // count is already stale.
    ++m_generation;
    m_latencies.set({});
    m_selected.set(resolveSelection(m_selected.value(), *m_servers.value()));
}

}  // namespace veyra
