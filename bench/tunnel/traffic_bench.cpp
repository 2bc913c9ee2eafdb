/*
 * Checks that TrafficReader's memory stays flat over a long stream. TrafficFeed serves one local
 * HTTP/1.0 response of 1,000,000 JSON lines, and the reader emits sampled for each line. Resident
 * memory is read after 20,000 lines and again when the stream ends. The run stops on interrupted,
 * on openFailed or after 300 s, and it passes when every line arrived and growth stayed within 4
 * MiB.
 */
#include "traffic_bench.h"

#include "services/tunnel/traffic_reader.h"

#include <QEventLoop>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

namespace veyra::bench {

namespace {

constexpr qint64 kLines = 1'000'000;
constexpr qint64 kLinesPerWrite = 5'000;
constexpr qint64 kWarmUpLines = 20'000;
constexpr double kFlatLimitMiB = 4.0;

// The second field of statm is the resident page count, so 2560 pages of 4096 bytes give 10.0 MiB;
// an unreadable file gives -1.
double residentMiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    const double pages = fields.value(1).toDouble();
    return pages * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Plays the engine's "/traffic": a close-delimited answer of kLines sample lines, written only
// as fast as the reader takes them so that no side buffers the whole stream.
class TrafficFeed : public QObject {
public:
    TrafficFeed() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_socket = m_server.nextPendingConnection();
            QObject::connect(m_socket, &QTcpSocket::readyRead, this, [this] {
                m_socket->readAll();
                // The request is read and thrown away; the header and the first lines go out on
                // the first readyRead only.
                if (!m_headerSent) {
                    m_headerSent = true;
                    m_socket->write("HTTP/1.0 200 OK\r\nContent-Type: application/json\r\n\r\n");
                    writeMore();
                }
            });
            // Refilling on each bytesWritten sends more only as the socket drains.
            QObject::connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { writeMore(); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void writeMore() {
        // Chunks of 5,000 lines are queued until 256 KiB or more await writing, which keeps the
        // pending data bounded.
        while (m_sent < kLines && m_socket->bytesToWrite() < 256 * 1024) {
            QByteArray chunk;
            for (qint64 i = 0; i < kLinesPerWrite && m_sent < kLines; ++i, ++m_sent) {
                // For m_sent = 3 the line is {"up":3,"down":21}.
                chunk += "{\"up\":" + QByteArray::number(m_sent % 100000) +
                         ",\"down\":" + QByteArray::number((m_sent * 7) % 1000000) + "}\n";
            }
            m_socket->write(chunk);
        }
        // The close waits for the queue to empty so that no line is lost, and m_closed keeps later
        // bytesWritten calls from closing twice; the close is what ends the HTTP/1.0 body.
        if (m_sent == kLines && m_socket->bytesToWrite() == 0 && !m_closed) {
            m_closed = true;
            m_socket->disconnectFromHost();
        }
    }

    QTcpServer m_server;
    QTcpSocket* m_socket = nullptr;
    bool m_headerSent = false;
    bool m_closed = false;
    qint64 m_sent = 0;
};

}  // namespace

bool runTrafficBenchmark() {
    TrafficFeed feed;
    TrafficReader reader;
    qint64 samples = 0;
    double before = -1;
    QEventLoop loop;
    QObject::connect(&reader, &TrafficReader::sampled, &loop, [&](qint64, qint64) {
        ++samples;
        if (samples == kWarmUpLines) {
            before = residentMiB();
        }
    });
    QObject::connect(&reader, &TrafficReader::interrupted, &loop, &QEventLoop::quit);
    QObject::connect(&reader, &TrafficReader::openFailed, &loop, &QEventLoop::quit);
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    reader.start(QUrl(QStringLiteral("http://127.0.0.1:%1/traffic").arg(feed.port())),
                 "Bearer bench", std::chrono::milliseconds(5000));
    loop.exec();
    const double after = residentMiB();
    reader.stop();

    // If the warm-up count is never reached, before stays -1, but samples then falls short of
    // kLines and the run fails anyway.
    const bool pass = samples == kLines && after - before <= kFlatLimitMiB;
    std::printf(
        "traffic: %lld of %lld lines read; resident memory %.1f MiB after %lld lines, "
        "%.1f MiB after all (growth %.1f MiB, limit %.1f): %s\n",
        static_cast<long long>(samples), static_cast<long long>(kLines), before,
        static_cast<long long>(kWarmUpLines), after, after - before, kFlatLimitMiB,
        pass ? "flat" : "NOT flat");
    return pass;
}

}  // namespace veyra::bench
