#pragma once

#include "panel/models/server.h"

#include <QCoroTask>
#include <QList>

#include <chrono>
#include <functional>
#include <optional>

namespace veyra {

class AppContainer;

// Connections open at once during a latency or connectivity test, and each one's time-out.
inline constexpr int kProbesInFlight = 64;
inline constexpr std::chrono::milliseconds kProbeTimeout{5000};

// Makes server the selected node. While the tunnel is connected or connecting it reconnects
// through that node at once, with the current routing settings and the signed-in account; the
// reconnect is not awaited (its failures come back as the tunnel's status).
void selectNode(AppContainer& container, const Server& server);

// Measures each node's TCP connect time and writes it (none for a failure or time-out) into
// serverLatenciesProvider as it arrives, unless the node list has changed since the test began.
// onResult hears every node's result too. The container must outlive the task.
QCoro::Task<> runLatencyTest(AppContainer& container, QList<Server> servers,
                             std::function<void(const Server&, std::optional<int>)> onResult);

// Whether each node accepts a TCP connection; the results go to onResult only.
QCoro::Task<> runConnectivityTest(AppContainer& container, QList<Server> servers,
                                  std::function<void(const Server&, bool)> onResult);

}  // namespace veyra
