/*
 * Serves one HTTP/1.1 exchange on an accepted socket. Incoming bytes collect in m_buffer until
 * takeRequest can cut a complete request (head plus Content-Length body) off its front. A
 * malformed request gets a 400 text answer, and a complete one goes to the handler. play then
 * carries out the ScriptedResponse on timers: after its delay it hangs, aborts, or writes the head
 * followed by either a plain body or a chunk sequence driven by sendChunks. The object owns its
 * socket and deletes itself when the socket disconnects or close() aborts it.
 */
#include "devnet/http_server_connection.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace veyra {
namespace {

// A head that grows past 64 KiB without reaching its blank line is rejected as malformed instead
// of being waited on.
constexpr qsizetype kMaxHeadSize = 64 * 1024;

QByteArray reasonPhrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 301:
            return "Moved Permanently";
        case 302:
            return "Found";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        case 502:
            return "Bad Gateway";
        case 503:
            return "Service Unavailable";
        // Unlisted codes still get a phrase so the status line keeps three parts, e.g. 418 gives
        // "HTTP/1.1 418 Status".
        default:
            return "Status";
    }
}

// Frames one chunk: size in hex, CRLF, data, CRLF; e.g. 26 bytes give "1a\r\n" then the data then
// "\r\n". Empty data would read as the terminator, so callers skip it.
QByteArray chunkFrame(const QByteArray& data) {
    return QByteArray::number(data.size(), 16) + "\r\n" + data + "\r\n";
}

}  // namespace

HttpServerConnection::HttpServerConnection(QTcpSocket* socket, ScriptedHandler handler,
                                           QObject* parent)
    : QObject(parent), m_socket(socket), m_handler(std::move(handler)) {
    // Reparenting makes the socket die with this object, so one deleteLater removes both.
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpServerConnection::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    // A socket already closed before the signals were connected would never emit disconnected, so
    // the object removes itself at once.
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        deleteLater();
        return;
    }
    // Bytes that arrived before readyRead was connected raise no new signal; the zero-delay timer
    // reads them once control returns to the event loop, after construction.
    if (m_socket->bytesAvailable() > 0) {
        QTimer::singleShot(0, this, &HttpServerConnection::onReadyRead);
    }
}

void HttpServerConnection::close() {
    // abort discards unsent data and closes at once; deleteLater may also be queued by
    // disconnected, and queuing it twice is harmless.
    m_socket->abort();
    deleteLater();
}

std::optional<ReceivedRequest> HttpServerConnection::takeRequest(QByteArray& buffer,
                                                                 bool& malformed) {
    malformed = false;
    // The head ends at the first blank line; lines are split on LF and trimmed, which also strips
    // the CR at each line end.
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0) {
        // Still incomplete but under the limit: the caller waits for more bytes.
        malformed = buffer.size() > kMaxHeadSize;
        return std::nullopt;
    }
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // The request line must split into exactly three space-separated parts ending in an HTTP/1.x
    // version; "GET /a HTTP/1.1" passes, "GET /a b HTTP/1.1" does not.
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
        malformed = true;
        return std::nullopt;
    }
    ReceivedRequest request;
    request.method = requestLine[0];
    request.target = requestLine[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // A line with no colon, or with the colon first (empty name), rejects the whole request.
        if (colon <= 0) {
            malformed = true;
            return std::nullopt;
        }
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    bool lengthOk = true;
    const QByteArray lengthText = request.header("Content-Length");
    // A missing Content-Length means an empty body; text that is not a number, or a negative
    // length, is malformed.
    const qsizetype length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&lengthOk);
    if (!lengthOk || length < 0) {
        malformed = true;
        return std::nullopt;
    }
    const qsizetype bodyStart = headEnd + 4;
    // Head complete but body short: buffer is left untouched, so the next call parses the head
    // again from the start.
    if (buffer.size() - bodyStart < length) {
        return std::nullopt;
    }
    request.body = buffer.mid(bodyStart, length);
    // Only this request's bytes are removed; anything after it stays at the front of buffer.
    buffer.remove(0, bodyStart + length);

    // Origin form "/a?b", or the absolute form a client uses towards a proxy.
    const QUrl url =
        request.target.startsWith('/')
            ? QUrl(QStringLiteral("http://loopback") + QString::fromLatin1(request.target))
            : QUrl(QString::fromLatin1(request.target));
    // An origin-form target gets a placeholder scheme and host so QUrl parses it as absolute; e.g.
    // "/v1/x?y=1" gives path "/v1/x" and query y=1.
    request.path = url.path();
    request.query = QUrlQuery(url);
    return request;
}

void HttpServerConnection::onReadyRead() {
    // Reading continues after the answer so the socket keeps draining while a response plays out.
    m_buffer += m_socket->readAll();
    if (m_answered) {
        return;  // one request per connection; anything after it is ignored
    }
    bool malformed = false;
    std::optional<ReceivedRequest> request = takeRequest(m_buffer, malformed);
    if (malformed) {
        // Marked answered before playing so later bytes cannot start a second response.
        m_answered = true;
        play(ScriptedResponse::text(400, "malformed request"));
        return;
    }
    if (!request) {
        return;
    }
    m_answered = true;
    // The handler runs synchronously inside the read path; play copies what it returns.
    play(m_handler(*request));
}

void HttpServerConnection::play(const ScriptedResponse& response) {
    // The copy in m_response outlives the argument for the timer lambdas; those are bound to this
    // object and do not run once it has been deleted.
    m_response = response;
    QTimer::singleShot(response.delay, this, [this] {
        // A hang leaves the connection open and unanswered until the client or closeConnections
        // ends it.
        if (m_response.hang) {
            return;
        }
        if (m_response.dropConnection) {
            m_socket->abort();
            deleteLater();
            return;
        }
        // Any chunks, or keepOpen, switch to chunked framing; otherwise the body goes out with
        // Content-Length and the connection is closed after it.
        const bool streamed = !m_response.chunks.isEmpty() || m_response.keepOpen;
        sendHead(m_response, streamed);
        if (!streamed) {
            m_socket->write(m_response.body);
            finish();
            return;
        }
        // A non-empty body becomes the first chunk, sent at once before any chunk delay starts.
        if (!m_response.body.isEmpty()) {
            m_socket->write(chunkFrame(m_response.body));
        }
        sendChunks(0);
    });
}

void HttpServerConnection::sendHead(const ScriptedResponse& response, bool chunked) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    // A Content-Length or Transfer-Encoding header set by the script is sent as given and no
    // framing header is added, so the script must make it match the bytes actually written.
    const bool framed = !headerValue(response.headers, "Content-Length").isEmpty() ||
                        !headerValue(response.headers, "Transfer-Encoding").isEmpty();
    if (!framed) {
        head += chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                        : "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    }
    // Non-streamed answers ask the client to close unless the script set its own Connection
    // header; streamed answers add nothing.
    if (!chunked && headerValue(response.headers, "Connection").isEmpty()) {
        head += "Connection: close\r\n";
    }
    m_socket->write(head + "\r\n");
}

void HttpServerConnection::sendChunks(int index) {
    // Past the last chunk the zero-size terminator ends the response, unless keepOpen leaves the
    // stream waiting to be closed from outside.
    if (index >= m_response.chunks.size()) {
        if (!m_response.keepOpen) {
            m_socket->write("0\r\n\r\n");
            finish();
        }
        return;
    }
    // Each delay runs from the previous chunk's send, so they add up: delays of 100 ms and 200 ms
    // send at about 100 ms and 300 ms.
    QTimer::singleShot(m_response.chunks[index].first, this, [this, index] {
        if (!m_response.chunks[index].second.isEmpty()) {
            m_socket->write(chunkFrame(m_response.chunks[index].second));
        }
        sendChunks(index + 1);
    });
}

void HttpServerConnection::finish() {
    // Closes once everything written has left; disconnected() then deletes this.
    m_socket->disconnectFromHost();
}

}  // namespace veyra
