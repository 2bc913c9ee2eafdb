#pragma once

#include "panel/models/server.h"
#include "providers/future_value.h"
#include "providers/state_cell.h"

#include <QMap>

#include <optional>

namespace veyra {

using ServerLatencies = QMap<qint64, std::optional<int>>;

// The node picked before a list update, found again in the new list by what makes it the same
// node (name, type, host and port); none when it is gone. Node ids are list positions, so the
// old id says nothing about the new list.
std::optional<Server> resolveSelection(const std::optional<Server>& selected,
                                       const QList<Server>& servers);

// Keeps what is keyed by node id in step with the node list: each new list clears the measured
// latencies (their ids named other nodes) and moves the selection onto the same node in the new
// list. A failed reload keeps the old list, and so changes nothing.
class ServerListSync : public QObject {
    Q_OBJECT
public:
    ServerListSync(FutureValue<QList<Server>>& servers, StateCell<ServerLatencies>& latencies,
                   StateCell<std::optional<Server>>& selected, QObject* parent = nullptr);

    // Counts the lists taken so far; a measurement started under another count is stale.
    quint64 generation() const { return m_generation; }

private:
    void adopt();

    FutureValue<QList<Server>>& m_servers;
    StateCell<ServerLatencies>& m_latencies;
    StateCell<std::optional<Server>>& m_selected;
    quint64 m_generation = 0;
};

}  // namespace veyra
