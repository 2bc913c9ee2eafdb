#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace veyra {

// Listens on 127.0.0.1 at a free port, accepts connections and never says a word: a peer whose
// TLS handshake or HTTP answer never comes.
class SilentTcpServer : public QObject {
    Q_OBJECT
public:
    // Drain reads and keeps what arrives; Ignore never reads, so a large upload stalls once the
    // socket buffers are full.
    enum class Intake { Drain, Ignore };

    explicit SilentTcpServer(Intake intake = Intake::Drain, QObject* parent = nullptr);
    ~SilentTcpServer() override;

    quint16 port() const;
    // scheme://127.0.0.1:<port><pathAndQuery>
    QUrl url(const QString& scheme = QStringLiteral("https"),
             const QString& pathAndQuery = QStringLiteral("/")) const;
    int acceptedCount() const { return m_acceptedCount; }
    // Bytes received on all connections with Intake::Drain (e.g. a TLS ClientHello).
    QByteArray received() const { return m_received; }

Q_SIGNALS:
    void accepted();

private:
    QTcpServer* m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    int m_acceptedCount = 0;
    QByteArray m_received;
};

// A 127.0.0.1 port that nothing listens on (it was free a moment ago): connections are refused.
quint16 unusedLoopbackPort();

}  // namespace veyra
