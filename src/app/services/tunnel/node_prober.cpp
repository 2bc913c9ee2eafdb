/*
 * Measures TCP connect time to proxy nodes and ranks them. probeAll starts every probe at once and
 * gathers the results in input order. probeEach instead runs a bounded pool of drain workers that
 * share one index counter and report each result through a callback. probe turns bad addresses,
 * failed connects and exceptions into "no latency", and rankProbedNodes sorts by that latency and
 * cuts the list.
 */
#include "services/tunnel/node_prober.h"

#include "platform/tcp_connector.h"

#include <algorithm>
#include <vector>

namespace veyra {

QList<Server> rankProbedNodes(QList<ProbedNode> probed, qsizetype limit) {
    // A stable sort, so nodes with equal latency, and all unanswered ones, keep their input order.
    std::stable_sort(probed.begin(), probed.end(),
                     [](const ProbedNode& left, const ProbedNode& right) {
                         if (left.latency && right.latency) {
                             return *left.latency < *right.latency;
                         }
                         // In a mixed pair the measured node sorts first; two unmeasured nodes
                         // compare equal. Latencies 40, none and 12 rank as 12, 40, none.
                         return left.latency.has_value() && !right.latency.has_value();
                     });
    QList<Server> ranked;
    for (const ProbedNode& node : probed) {
        // A limit of 0 or less gives an empty list.
        if (ranked.size() >= limit) {
            break;
        }
        ranked.append(node.server);
    }
    return ranked;
}

NodeProber::NodeProber(std::shared_ptr<TcpConnector> connector, std::chrono::milliseconds timeout)
    : m_connector(std::move(connector)), m_timeout(timeout) {}

QCoro::Task<QList<ProbedNode>> NodeProber::probeAll(QList<Server> servers) const {
    // Tasks start running when created, so all probes are under way before the first await.
    std::vector<QCoro::Task<std::optional<std::chrono::milliseconds>>> running;
    running.reserve(servers.size());
    for (const Server& server : servers) {
        running.push_back(probe(server));
    }
    QList<ProbedNode> probed;
    probed.reserve(servers.size());
    for (qsizetype i = 0; i < servers.size(); ++i) {
        // Awaiting in index order only affects when results are collected, not when probes run, so
        // the total is about the slowest probe.
        const auto latency = co_await std::move(running[static_cast<size_t>(i)]);
        probed.append(ProbedNode{servers.at(i), latency});
    }
    co_return probed;
}

QCoro::Task<> NodeProber::probeEach(QList<Server> servers, int maxInFlight,
                                    ResultCallback onResult) const {
    // A few workers take the next unprobed node until none is left.
    const auto next = std::make_shared<qsizetype>(0);
    // Clamped to at least one worker and at most the node count. Three nodes with maxInFlight 8
    // start three workers; an empty list starts none and completes at once.
    const qsizetype workerCount = std::min<qsizetype>(std::max(maxInFlight, 1), servers.size());
    std::vector<QCoro::Task<>> workers;
    workers.reserve(static_cast<size_t>(workerCount));
    for (qsizetype i = 0; i < workerCount; ++i) {
        // Each worker gets its own copy of the list and the same shared counter, so between them
        // every index is claimed once.
        workers.push_back(drain(servers, next, onResult));
    }
    for (QCoro::Task<>& worker : workers) {
        co_await std::move(worker);
    }
}

QCoro::Task<> NodeProber::drain(QList<Server> servers, std::shared_ptr<qsizetype> next,
                                ResultCallback onResult) const {
    while (*next < servers.size()) {
        // The read and the increment have no await between them, so a worker cannot be suspended
        // after reading an index and before claiming it.
        const qsizetype index = (*next)++;
        const auto latency = co_await probe(servers.at(index));
        if (onResult) {
            onResult(index, latency);
        }
    }
}

QCoro::Task<std::optional<std::chrono::milliseconds>> NodeProber::probe(Server server) const {
    // An out-of-range port or an empty host counts as unreachable without connecting. This check
    // also keeps the quint16 cast below in range.
    if (server.port() <= 0 || server.port() > 65535 || server.host().isEmpty()) {
        co_return std::nullopt;
    }
    // Keep the connector alive even if the prober goes away mid-probe.
    const std::shared_ptr<TcpConnector> connector = m_connector;
    if (!connector) {
        co_return std::nullopt;
    }
    try {
        const TcpConnectResult result = co_await connector->connect(
            server.host(), static_cast<quint16>(server.port()), m_timeout);
        if (result.connected) {
            co_return result.elapsed;
        }
    } catch (...) {
        // A probe that cannot be made is an unreachable node.
    }
    co_return std::nullopt;
}

}  // namespace veyra
