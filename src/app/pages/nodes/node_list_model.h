#pragma once

#include "panel/models/server.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

#include <optional>

namespace veyra {

// What one node card shows.
struct NodeCardData {
    QString name;
    QString flag;
    QString regionCode;
    QString protocol;  // in capitals
    QString rate;
    bool selected = false;
    bool latencyKnown = false;
    std::optional<int> latencyMs;  // none with latencyKnown: timed out or failed
    std::optional<bool> reachable;
};

// The node sheet's list: the nodes in the order given, the selected node and the sheet's own
// measurements. Cards are described on demand, so a long list costs only what is on screen.
class NodeListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit NodeListModel(QObject* parent = nullptr);

    void setServers(QList<Server> servers);
    const QList<Server>& servers() const { return m_servers; }
    void setSelectedId(std::optional<qint64> id);
    // Empty maps clear every badge.
    void clearLatencies();
    void clearConnectivity();
    void setLatency(qint64 id, std::optional<int> latencyMs);
    void setReachable(qint64 id, bool reachable);
    bool hasLatencies() const { return !m_latencies.isEmpty(); }

    NodeCardData card(int row) const;
    // The name with its latency and connectivity, as screen readers hear a card.
    QString spokenText(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void rowChangedFor(qint64 id);

    QList<Server> m_servers;
    QHash<qint64, int> m_rowOfId;
    std::optional<qint64> m_selectedId;
    QHash<qint64, std::optional<int>> m_latencies;
    QHash<qint64, bool> m_reachable;
};

}  // namespace veyra
