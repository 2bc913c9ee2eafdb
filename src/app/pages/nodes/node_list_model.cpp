/*
 * Holds the node list with an id-to-row index, so selection, latency and reachability updates,
 * which arrive by id, repaint just the affected row. The measurements live in per-id hashes apart
 * from the server list, and card() merges them with the server fields when a row is asked for.
 */
#include "pages/nodes/node_list_model.h"

#include "providers/node_display.h"

namespace veyra {

NodeListModel::NodeListModel(QObject* parent) : QAbstractListModel(parent) {}

void NodeListModel::setServers(QList<Server> servers) {
    beginResetModel();
    m_servers = std::move(servers);
    m_rowOfId.clear();
    m_rowOfId.reserve(m_servers.size());
    // The index is rebuilt from scratch. If two rows share an id the later row wins, since insert
    // overwrites.
    for (int row = 0; row < m_servers.size(); ++row) {
        m_rowOfId.insert(m_servers.at(row).id(), row);
    }
    endResetModel();
}

void NodeListModel::setSelectedId(std::optional<qint64> id) {
    // Setting the same selection again emits nothing. Otherwise both the old and the new row
    // repaint, and rowChangedFor ignores ids that are not in the list.
    if (m_selectedId == id) {
        return;
    }
    const std::optional<qint64> previous = m_selectedId;
    m_selectedId = id;
    if (previous) {
        rowChangedFor(*previous);
    }
    if (id) {
        rowChangedFor(*id);
    }
}

void NodeListModel::clearLatencies() {
    // Returns quietly when already empty, so repeated clears emit no dataChanged.
    if (m_latencies.isEmpty()) {
        return;
    }
    m_latencies.clear();
    if (!m_servers.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    }
}

void NodeListModel::clearConnectivity() {
    if (m_reachable.isEmpty()) {
        return;
    }
    m_reachable.clear();
    if (!m_servers.isEmpty()) {
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    }
}

void NodeListModel::setLatency(qint64 id, std::optional<int> latencyMs) {
    // A nullopt value still counts as a measurement: card marks the latency as known, with no
    // milliseconds.
    m_latencies.insert(id, latencyMs);
    rowChangedFor(id);
}

void NodeListModel::setReachable(qint64 id, bool reachable) {
    m_reachable.insert(id, reachable);
    rowChangedFor(id);
}

NodeCardData NodeListModel::card(int row) const {
    NodeCardData card;
    // An out-of-range row gives a default card: empty texts, not selected, nothing known.
    if (row < 0 || row >= m_servers.size()) {
        return card;
    }
    const Server& server = m_servers[row];
    card.name = server.name();
    card.flag = sheetFlagFor(server.name());
    card.regionCode = regionCodeFor(server.name());
    card.protocol = server.type().toUpper();
    card.rate = server.rate();
    card.selected = m_selectedId == server.id();
    const auto latency = m_latencies.constFind(server.id());
    if (latency != m_latencies.constEnd()) {
        card.latencyKnown = true;
        card.latencyMs = *latency;
    }
    const auto reachable = m_reachable.constFind(server.id());
    if (reachable != m_reachable.constEnd()) {
        card.reachable = *reachable;
    }
    return card;
}

QString NodeListModel::spokenText(int row) const {
    const NodeCardData data = card(row);
    QStringList parts{data.name};
    if (data.selected) {
        parts << QStringLiteral("已选择");
    }
    // For example, a selected, reachable node reads name，已选择，可连通 followed by its latency text.
    if (data.reachable) {
        parts << (*data.reachable ? QStringLiteral("可连通") : QStringLiteral("不可连通"));
    }
    if (data.latencyKnown) {
        parts << latencyText(data.latencyMs);
    }
    return parts.join(QStringLiteral("，"));
}

int NodeListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_servers.size());
}

QVariant NodeListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_servers.size()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        // The display text and the accessible text are both the spoken summary; the tool tip is
        // just the name.
        case Qt::AccessibleTextRole:
            return spokenText(index.row());
        case Qt::ToolTipRole:
            return m_servers[index.row()].name();
        default:
            return {};
    }
}

void NodeListModel::rowChangedFor(qint64 id) {
    const auto row = m_rowOfId.constFind(id);
    if (row != m_rowOfId.constEnd()) {
        const QModelIndex changed = index(*row);
        Q_EMIT dataChanged(changed, changed);
    }
}

}  // namespace veyra
