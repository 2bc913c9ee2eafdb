#pragma once

#include <QList>
#include <QObject>

class QTcpServer;
class QTcpSocket;

namespace veyra::demo {

// Loopback ports for the demo nodes: some accept TCP connections (and close them at once), some
// refuse them. A refusing port is held by a bound socket that never listens, so no other
// program can take it while the backend runs.
class NodePorts : public QObject {
    Q_OBJECT
public:
    explicit NodePorts(QObject* parent = nullptr);

    // False when the ports cannot be had.
    bool open(int acceptingCount, int refusingCount);

    const QList<quint16>& accepting() const { return m_accepting; }
    const QList<quint16>& refusing() const { return m_refusing; }

private:
    QList<quint16> m_accepting;
    QList<quint16> m_refusing;
};

}  // namespace veyra::demo
