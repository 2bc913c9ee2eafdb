#pragma once

#include "devnet/http_exchange.h"

#include <QObject>

#include <optional>

class QTcpSocket;

namespace veyra {

// Reads one request from an accepted socket, asks the handler for the answer and plays it
// (delay, hang, dropped connection, chunks). Deletes itself (and the socket) when the
// connection closes.
class HttpServerConnection : public QObject {
    Q_OBJECT
public:
    HttpServerConnection(QTcpSocket* socket, ScriptedHandler handler, QObject* parent);
    void close();

    // Takes one complete request off the front of buffer; nullopt while incomplete. Sets
    // malformed when the bytes cannot be a request.
    static std::optional<ReceivedRequest> takeRequest(QByteArray& buffer, bool& malformed);

private:
    void onReadyRead();
    void play(const ScriptedResponse& response);
    void sendHead(const ScriptedResponse& response, bool chunked);
    void sendChunks(int index);
    void finish();

    QTcpSocket* m_socket;
    ScriptedHandler m_handler;
    QByteArray m_buffer;
    bool m_answered = false;
    ScriptedResponse m_response;
};

}  // namespace veyra
