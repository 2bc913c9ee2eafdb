#pragma once

#include "panel/models/server.h"

#include <QCoroTask>
#include <QList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace veyra {

class TcpConnector;

struct ProbedNode {
    Server server;
    std::optional<std::chrono::milliseconds> latency;  // none: refused or no answer in time
};

// Fastest first; nodes without an answer follow all measured ones. At most limit are kept, so
// unreachable nodes fill the list when fewer answered.
QList<Server> rankProbedNodes(QList<ProbedNode> probed, qsizetype limit);

// Measures how long a TCP connection to each node takes, all nodes at once, so the whole batch
// takes about one time-out at most.
class NodeProber {
public:
    NodeProber(std::shared_ptr<TcpConnector> connector, std::chrono::milliseconds timeout);

    // In the order given. Never throws.
    QCoro::Task<QList<ProbedNode>> probeAll(QList<Server> servers) const;

    // Called once per node, in the order the answers arrive, with the node's position in the
    // list given to probeEach.
    using ResultCallback =
        std::function<void(qsizetype index, std::optional<std::chrono::milliseconds> latency)>;
    // Probes every node with at most maxInFlight connections open at once, so a long list
    // neither runs out of file descriptors nor makes waiting probes count as timed out: each
    // node's time-out starts when its own probe starts. Completes when every node has
    // reported. Never throws; the prober must outlive the returned task.
    QCoro::Task<> probeEach(QList<Server> servers, int maxInFlight, ResultCallback onResult) const;

private:
    QCoro::Task<std::optional<std::chrono::milliseconds>> probe(Server server) const;
    QCoro::Task<> drain(QList<Server> servers, std::shared_ptr<qsizetype> next,
                        ResultCallback onResult) const;

    std::shared_ptr<TcpConnector> m_connector;
    std::chrono::milliseconds m_timeout;
};

}  // namespace veyra
