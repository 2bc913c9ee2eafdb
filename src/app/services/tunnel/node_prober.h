#pragma once

#include "panel/models/server.h"

#include <QCoroTask>
#include <QList>

#include <chrono>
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

private:
    QCoro::Task<std::optional<std::chrono::milliseconds>> probe(Server server) const;

    std::shared_ptr<TcpConnector> m_connector;
    std::chrono::milliseconds m_timeout;
};

}  // namespace veyra
