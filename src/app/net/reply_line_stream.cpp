/*
 * Turns one streaming HTTP reply into line signals. Incoming data collects in a buffer, and once
 * the status is 2xx each newline-terminated piece is emitted, with the unterminated rest emitted
 * at the end just before finished. opened fires once, on the first 2xx sign from either headers or
 * data. Transport failures come from the watchdog, and a non-2xx answer becomes one failed signal
 * carrying its body. Every emit is followed by a QPointer check, since a receiver may delete or
 * abort the stream.
 */
#include "net/reply_line_stream.h"

#include "net/http_wire.h"
#include "net/reply_watchdog.h"

#include <QNetworkReply>

namespace veyra {

ReplyLineStream::ReplyLineStream(QNetworkReply* reply, ReplyWatchdog* watchdog, HttpRequest request,
                                 qint64 maxLineBytes)
    : m_reply(reply)
    , m_watchdog(watchdog)
    , m_request(std::move(request))
    , m_maxLineBytes(maxLineBytes) {
    // metaDataChanged lets opened fire when the headers arrive before any body bytes.
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyLineStream::announceOpened);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyLineStream::onReadyRead);
    connect(reply, &QNetworkReply::finished, this, &ReplyLineStream::onFinished);
}

ReplyLineStream::~ReplyLineStream() {
    abort();
}

void ReplyLineStream::abort() {
    if (!m_reply) {
        return;
    }
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // Disconnecting first keeps the abort's own finished signal away from onFinished, so an abort
    // by the owner reports nothing.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

bool ReplyLineStream::isSuccessStatus() const {
    // Before the status is known the attribute reads as 0, so data arriving that early is only
    // buffered, not split into lines.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
}

void ReplyLineStream::onReadyRead() {
    if (!m_reply) {
        return;
    }
    m_buffer += m_reply->readAll();
    if (!isSuccessStatus()) {
        // Kept for the error, up to the cap.
        if (m_buffer.size() > m_maxLineBytes) {
            failTooLarge();
        }
        return;
    }
    if (announceOpened() && emitCompleteLines() && m_buffer.size() > m_maxLineBytes) {
        failTooLarge();  // a line still without its end, already past the cap
    }
}

// Returns whether the stream is still running afterwards.
bool ReplyLineStream::announceOpened() {
    if (!m_reply || m_opened || !isSuccessStatus()) {
        // An unconfirmed status is not an end: the result is false only once the reply has been
        // let go.
        return m_reply != nullptr;
    }
    m_opened = true;
    QPointer<ReplyLineStream> self(this);
    Q_EMIT opened();
    return self && m_reply;
}

// Returns whether the stream is still running afterwards.
bool ReplyLineStream::emitCompleteLines() {
    QPointer<ReplyLineStream> self(this);
    qsizetype start = 0;
    // The buffer is trimmed once after the loop, not per line. For example, with "a\r\nbc" the
    // loop emits "a", start becomes 3, and "bc" stays buffered for the next chunk.
    for (qsizetype end = m_buffer.indexOf('\n'); end >= 0; end = m_buffer.indexOf('\n', start)) {
        // The cap applies to each line on its own, not to the whole chunk.
        if (end - start > m_maxLineBytes) {
            failTooLarge();
            return false;
        }
        QByteArray text = m_buffer.mid(start, end - start);
        if (text.endsWith('\r')) {
            text.chop(1);
        }
        start = end + 1;
        Q_EMIT line(text);
        if (!self || !m_reply) {
            return false;  // the receiver ended the stream
        }
    }
    m_buffer.remove(0, start);
    return true;
}

void ReplyLineStream::onFinished() {
    if (!m_reply) {
        return;
    }
    QNetworkReply* reply = m_reply;
    // The watchdog's verdict comes first, so a time-out, cancellation or capped body is reported
    // as such even when a status is present.
    if (std::optional<HttpError> failure =
            m_watchdog ? m_watchdog->transportFailure(m_request) : std::nullopt) {
        m_reply = nullptr;
        reply->deleteLater();
        fail(*failure);
        return;
    }
    if (!isSuccessStatus()) {
        HttpResponse response = http_wire::readResponse(reply, m_request);
        // The error body is what was held back during streaming plus whatever is still unread.
        response.bodyBytes = m_buffer + reply->readAll();
        if (response.bodyBytes.size() > m_maxLineBytes) {
            failTooLarge();
            return;
        }
        m_reply = nullptr;
        reply->deleteLater();
        try {
            http_wire::decodeBody(response);
        } catch (const HttpError&) {
            // The status is the failure to report; the body stays as text.
        }
        fail(HttpError(HttpError::Kind::BadResponse,
                       QStringLiteral("HTTP status %1").arg(response.status), m_request,
                       std::move(response)));
        return;
    }

    // Drains data still unread at the finish; this may emit lines, fail on the cap, or let a
    // receiver end the stream, which the check below catches.
    onReadyRead();
    if (!m_reply) {
        return;
    }
    m_reply = nullptr;
    reply->deleteLater();
    QPointer<ReplyLineStream> self(this);
    // A final line without a trailing newline is still delivered, with a trailing '\r' dropped as
    // for the others.
    if (!m_buffer.isEmpty()) {
        QByteArray last = std::exchange(m_buffer, {});
        if (last.endsWith('\r')) {
            last.chop(1);
        }
        Q_EMIT line(last);
        if (!self) {
            return;
        }
    }
    Q_EMIT finished();
}

void ReplyLineStream::fail(const HttpError& error) {
    Q_EMIT failed(error);
}

void ReplyLineStream::failTooLarge() {
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_buffer.clear();
    // Reported on a later turn, outside the reply's signal: the receiver may free the client
    // that owns the reply.
    QMetaObject::invokeMethod(
        this,
        [this] {
            fail(HttpError(HttpError::Kind::BadResponse, responseTooLargeText(), m_request));
        },
        Qt::QueuedConnection);
}

}  // namespace veyra
