#include "traffic_stream.h"

namespace standin {

TrafficStream::TrafficStream(QTcpSocket* socket, const TrafficMeter* meter)
    : QObject(socket), m_socket(socket), m_meter(meter), m_previous(*meter) {
    m_socket->write(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
    connect(&m_timer, &QTimer::timeout, this, &TrafficStream::tick);
    m_timer.start(1000);
}

void TrafficStream::tick() {
    const TrafficMeter now = *m_meter;
    const QByteArray line = "{\"up\":" + QByteArray::number(now.up - m_previous.up) +
                            ",\"down\":" + QByteArray::number(now.down - m_previous.down) + "}\n";
    m_previous = now;
    m_socket->write(QByteArray::number(line.size(), 16) + "\r\n" + line + "\r\n");
}

}  // namespace standin
