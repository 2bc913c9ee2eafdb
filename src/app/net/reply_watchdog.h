#pragma once

#include "net/http_types.h"

#include <QList>
#include <QObject>
#include <QSslError>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkReply;
class QTimer;

namespace veyra {

// The three waits of one exchange; zero means no limit.
struct ExchangeLimits {
    std::chrono::milliseconds connect{0};  // until the connection is usable (TLS handshake done)
    std::chrono::milliseconds send{0};     // from then until the request has been sent
    std::chrono::milliseconds receive{0};  // the longest silence while waiting for the answer
    qint64 maxBodyBytes = 0;               // the most body bytes the reply may hold; 0: no cap
};

// Watches one reply through its phases and aborts it when a phase overruns, its body grows past
// its cap or its cancel token fires; the reason is kept so the failure can be reported as what
// it was. Lives as a child of the reply.
class ReplyWatchdog : public QObject {
    Q_OBJECT
public:
    // hasBody: whether the request uploads a body (its end, not the headers', ends sending).
    ReplyWatchdog(QNetworkReply* reply, ExchangeLimits limits,
                  std::shared_ptr<CancelToken> cancelToken, bool hasBody);

    // Why the watchdog aborted the reply, if it did.
    std::optional<HttpError::Kind> abortReason() const { return m_abortReason; }
    // Certificate problems reported during the handshake (never ignored).
    const QList<QSslError>& certificateErrors() const { return m_certificateErrors; }
    // Ends the watch without touching the reply (the owner aborts it itself).
    void stop();

    // For a finished reply: the failure when the exchange did not produce a complete HTTP
    // answer (time-out, cancellation, transport or certificate error, a body past its cap),
    // else nothing.
    std::optional<HttpError> transportFailure(const HttpRequest& request) const;

private:
    enum class Phase { Connecting, Sending, Receiving, Done };

    void onConnected();
    void onUploadProgress(qint64 sent, qint64 total);
    void onRequestSent();
    void onResponseActivity();
    bool bodyExceedsCap() const;
    void enterPhase(Phase phase);
    void expire();
    void abortWith(HttpError::Kind reason);

    QNetworkReply* m_reply;
    ExchangeLimits m_limits;
    std::shared_ptr<CancelToken> m_cancelToken;
    bool m_hasBody;
    QTimer* m_timer;
    Phase m_phase = Phase::Connecting;
    std::optional<HttpError::Kind> m_abortReason;
    bool m_overCap = false;  // the body passed its cap; the abort is on its way
    QList<QSslError> m_certificateErrors;
};

}  // namespace veyra
