#pragma once

#include "net/http_client.h"

#include <QPointer>

class QNetworkReply;

namespace veyra {

class ReplyWatchdog;

// HttpLineStream over one QNetworkReply.
class ReplyLineStream final : public HttpLineStream {
    Q_OBJECT
public:
    ReplyLineStream(QNetworkReply* reply, ReplyWatchdog* watchdog, HttpRequest request);
    ~ReplyLineStream() override;

    void abort() override;

private:
    bool announceOpened();
    void onReadyRead();
    void onFinished();
    bool isSuccessStatus() const;
    void emitCompleteLines();
    void fail(const HttpError& error);

    QPointer<QNetworkReply> m_reply;
    QPointer<ReplyWatchdog> m_watchdog;
    HttpRequest m_request;
    QByteArray m_buffer;
    bool m_opened = false;
};

}  // namespace veyra
