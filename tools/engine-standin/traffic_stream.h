#pragma once

#include "traffic_meter.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

namespace standin {

// One open "/traffic" response: every second a chunk with the bytes relayed in that second.
class TrafficStream : public QObject {
    Q_OBJECT

public:
    TrafficStream(QTcpSocket* socket, const TrafficMeter* meter);

private:
    void tick();

    QTcpSocket* m_socket;
    const TrafficMeter* m_meter;
    TrafficMeter m_previous;
    int m_ticks = 0;
    QTimer m_timer;
};

}  // namespace standin
