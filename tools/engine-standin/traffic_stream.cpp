/*
 * Writes a chunked JSON response on a socket, one line each second. Each line holds the change in
 * the meter's relayed totals since the previous tick, plus a shaped share of the synthetic rates.
 * The stream is a child of the socket, so it is deleted with the socket.
 */
#include "traffic_stream.h"

#include <iterator>

namespace standin {

TrafficStream::TrafficStream(QTcpSocket* socket, const TrafficMeter* meter)
    : QObject(socket), m_socket(socket), m_meter(meter), m_previous(*meter) {
    m_socket->write(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
    connect(&m_timer, &QTimer::timeout, this, &TrafficStream::tick);
    m_timer.start(1000);
}

void TrafficStream::tick() {
    // Percentages of the synthetic rates, second by second: never above them, 75 % on average.
    static constexpr int kShape[] = {100, 70, 85, 55, 95, 60, 80, 50, 90, 65};
    const int percent = kShape[m_ticks++ % int(std::size(kShape))];
    const TrafficMeter now = *m_meter;
    // Example: if 300 bytes were relayed up this second, syntheticUp is 1000 and the tick index is
    // 1 (70 %), then up is 300 + 700 = 1000.
    const quint64 up = now.up - m_previous.up + now.syntheticUp * percent / 100;
    const quint64 down = now.down - m_previous.down + now.syntheticDown * percent / 100;
    const QByteArray line =
        "{\"up\":" + QByteArray::number(up) + ",\"down\":" + QByteArray::number(down) + "}\n";
    m_previous = now;
    // A chunk is the hex size, CRLF, the data and CRLF. The line {"up":0,"down":0} followed by a
    // newline is 18 bytes, so it is sent as "12\r\n...\r\n".
    m_socket->write(QByteArray::number(line.size(), 16) + "\r\n" + line + "\r\n");
}

}  // namespace standin
