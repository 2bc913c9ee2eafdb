#include "net/reply_watchdog.h"

#include "net/http_wire.h"

#include <QNetworkReply>
#include <QTimer>

namespace veyra {

ReplyWatchdog::ReplyWatchdog(QNetworkReply* reply, ExchangeLimits limits,
                             std::shared_ptr<CancelToken> cancelToken, bool hasBody)
    : QObject(reply)
    , m_reply(reply)
    , m_limits(limits)
    , m_cancelToken(std::move(cancelToken))
    , m_hasBody(hasBody)
    , m_timer(new QTimer(this)) {
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &ReplyWatchdog::expire);

    // A fresh TLS connection is usable once encrypted; a plain or reused one shows it by
    // taking the request.
    connect(reply, &QNetworkReply::encrypted, this, &ReplyWatchdog::onConnected);
    connect(reply, &QNetworkReply::uploadProgress, this, &ReplyWatchdog::onUploadProgress);
    connect(reply, &QNetworkReply::requestSent, this, &ReplyWatchdog::onRequestSent);
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyWatchdog::onResponseActivity);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyWatchdog::onResponseActivity);
    connect(reply, &QNetworkReply::downloadProgress, this, &ReplyWatchdog::onResponseActivity);
    connect(reply, &QNetworkReply::sslErrors, this,
            [this](const QList<QSslError>& errors) { m_certificateErrors += errors; });
    connect(reply, &QNetworkReply::finished, this, &ReplyWatchdog::stop);

    if (m_cancelToken) {
        connect(m_cancelToken.get(), &CancelToken::cancelled, this,
                [this] { abortWith(HttpError::Kind::Cancelled); });
        if (m_cancelToken->isCancelled()) {
            QTimer::singleShot(0, this, [this] { abortWith(HttpError::Kind::Cancelled); });
        }
    }
    enterPhase(Phase::Connecting);
}

void ReplyWatchdog::stop() {
    m_phase = Phase::Done;
    m_timer->stop();
}

std::optional<HttpError> ReplyWatchdog::transportFailure(const HttpRequest& request) const {
    const QNetworkReply::NetworkError error = m_reply->error();
    const bool statusKnown = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    // Content and server error codes come with an HTTP status and are answers, not failures.
    const bool failed =
        error != QNetworkReply::NoError &&
        (!statusKnown || error < QNetworkReply::ContentAccessDenied ||
         error == QNetworkReply::ProtocolFailure || error == QNetworkReply::ProtocolUnknownError);
    if (!m_abortReason && !failed) {
        // Finished before a progress signal could be looked at: the cap still holds.
        if (!bodyExceedsCap()) {
            return std::nullopt;
        }
        return HttpError(HttpError::Kind::BadResponse, responseTooLargeText(), request);
    }
    if (m_abortReason == HttpError::Kind::BadResponse) {
        return HttpError(HttpError::Kind::BadResponse, responseTooLargeText(), request);
    }
    const HttpError::Kind kind =
        m_abortReason.value_or(http_wire::kindOf(error, !m_certificateErrors.isEmpty()));
    return HttpError(kind, http_wire::describeFailure(kind, error, m_certificateErrors), request);
}

void ReplyWatchdog::onConnected() {
    if (m_phase == Phase::Connecting) {
        enterPhase(Phase::Sending);
    }
}

void ReplyWatchdog::onUploadProgress(qint64 sent, qint64 total) {
    if (sent <= 0) {
        return;
    }
    onConnected();
    if (sent >= total && m_phase == Phase::Sending) {
        enterPhase(Phase::Receiving);
    }
}

void ReplyWatchdog::onRequestSent() {
    // Qt reports this once the head is out; with a body, the upload progress tells the end.
    onConnected();
    if (!m_hasBody && m_phase == Phase::Sending) {
        enterPhase(Phase::Receiving);
    }
}

void ReplyWatchdog::onResponseActivity() {
    if (m_phase == Phase::Done || m_overCap) {
        return;
    }
    // The body waits in the reply until the exchange ends, so what it holds is what arrived.
    if (bodyExceedsCap()) {
        m_overCap = true;
        m_timer->stop();
        // Not from inside the reply's own signal: whoever learns of the failure may free the
        // reply's manager at once.
        QMetaObject::invokeMethod(
            this, [this] { abortWith(HttpError::Kind::BadResponse); }, Qt::QueuedConnection);
        return;
    }
    enterPhase(Phase::Receiving);  // restarts the silence limit
}

bool ReplyWatchdog::bodyExceedsCap() const {
    return m_limits.maxBodyBytes > 0 && m_reply->bytesAvailable() > m_limits.maxBodyBytes;
}

void ReplyWatchdog::enterPhase(Phase phase) {
    m_phase = phase;
    std::chrono::milliseconds limit{0};
    switch (phase) {
        case Phase::Connecting:
            limit = m_limits.connect;
            break;
        case Phase::Sending:
            limit = m_limits.send;
            break;
        case Phase::Receiving:
            limit = m_limits.receive;
            break;
        case Phase::Done:
            break;
    }
    if (limit.count() > 0) {
        m_timer->start(limit);
    } else {
        m_timer->stop();
    }
}

void ReplyWatchdog::expire() {
    switch (m_phase) {
        case Phase::Connecting:
            abortWith(HttpError::Kind::ConnectTimeout);
            break;
        case Phase::Sending:
            abortWith(HttpError::Kind::SendTimeout);
            break;
        case Phase::Receiving:
            abortWith(HttpError::Kind::ReceiveTimeout);
            break;
        case Phase::Done:
            break;
    }
}

void ReplyWatchdog::abortWith(HttpError::Kind reason) {
    if (m_phase == Phase::Done || m_abortReason) {
        return;
    }
    m_abortReason = reason;
    stop();
    m_reply->abort();  // emits finished at once; the owner reads abortReason() there
}

}  // namespace veyra
