#pragma once

#include "support/scripted_http.h"

#include <QObject>

#include <optional>

class QTcpSocket;

namespace veyra {

class LoopbackHttpsServer;

// Reads one request from an accepted socket, asks the server for the answer and plays its
// script. Deletes itself (and the socket) when the connection closes.
class LoopbackConnection : public QObject {
    Q_OBJECT
public:
    LoopbackConnection(QTcpSocket* socket, LoopbackHttpsServer* server);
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
    LoopbackHttpsServer* m_server;
    QByteArray m_buffer;
    bool m_answered = false;
    ScriptedResponse m_response;
};

}  // namespace veyra
