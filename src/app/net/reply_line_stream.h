#pragma once

#include "net/http_client.h"

#include <QPointer>

class QNetworkReply;

namespace veyra {

class ReplyWatchdog;

// HttpLineStream over one QNetworkReply. It never holds more than maxLineBytes of an unfinished
// line (or of a failed answer's body): past that it fails.
class ReplyLineStream final : public HttpLineStream {
    Q_OBJECT
public:
    ReplyLineStream(QNetworkReply* reply, ReplyWatchdog* watchdog, HttpRequest request,
                    qint64 maxLineBytes);
    ~ReplyLineStream() override;

    void abort() override;

private:
    bool announceOpened();
    void onReadyRead();
    void onFinished();
    bool isSuccessStatus() const;
    bool emitCompleteLines();
    void fail(const HttpError& error);
    // Ends the reply now and fails with the too-large error on the next turn of the loop.
    void failTooLarge();

    QPointer<QNetworkReply> m_reply;
    QPointer<ReplyWatchdog> m_watchdog;
    HttpRequest m_request;
    qint64 m_maxLineBytes;
    QByteArray m_buffer;
    bool m_opened = false;
};

}  // namespace veyra
