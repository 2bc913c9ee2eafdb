#pragma once

#include "core/error.h"
#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>

namespace veyra {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;  // names compared case-insensitively

// Finds a header by name, ignoring case; empty when absent.
QByteArray headerValue(const HttpHeaders& headers, QByteArrayView name);
// Replaces (or appends) a header, ignoring the case of the name.
void setHeader(HttpHeaders& headers, const QByteArray& name, const QByteArray& value);

// How the body of a response is handed back.
enum class ResponseType {
    Json,   // decoded JSON when the server declares a JSON content type, else text
    Text,   // UTF-8 text
    Bytes,  // raw bytes
};

enum class BodyKind { None, Bytes, Text, Json };

// Cancels the requests that carry it; a cancelled request fails with HttpError::Cancelled.
class CancelToken : public QObject {
    Q_OBJECT
public:
    void cancel();
    bool isCancelled() const { return m_cancelled; }
Q_SIGNALS:
    void cancelled();

private:
    bool m_cancelled = false;
};

struct HttpRequest {
    QByteArray method = "GET";
    QUrl url;                              // absolute, or relative to the client's base
    QList<QPair<QString, QString>> query;  // appended to the address in this order
    HttpHeaders headers;                   // over the client's default headers
    BodyKind bodyKind = BodyKind::None;
    QByteArray bodyBytes;  // BodyKind::Bytes, or the UTF-8 of Text
    QString bodyText;      // BodyKind::Text
    Json bodyJson;         // BodyKind::Json (sent with application/json)
    ResponseType responseType = ResponseType::Json;
    std::optional<std::chrono::milliseconds> receiveTimeout;  // overrides the client's
    std::optional<qint64> maxResponseBytes;                   // overrides the client's
    std::shared_ptr<CancelToken> cancelToken;
    QVariantMap extra;  // free use by interceptors

    // The address with the query appended, resolved against base when relative.
    QUrl resolvedUrl(const QUrl& base) const;
};

struct HttpResponse {
    int status = 0;
    HttpHeaders headers;
    QByteArray bodyBytes;  // always the raw body
    BodyKind bodyKind = BodyKind::Bytes;
    QString text;         // BodyKind::Text
    Json json;            // BodyKind::Json
    HttpRequest request;  // the request as finally sent
};

class HttpError : public AppError {
public:
    enum class Kind {
        ConnectionError,
        ConnectTimeout,
        SendTimeout,
        ReceiveTimeout,
        // A status outside 200–299 (the response is attached), an unreadable body or a body
        // larger than its cap (no response attached).
        BadResponse,
        BadCertificate,
        Cancelled,
        Unknown,
    };

    HttpError(Kind kind, QString message, HttpRequest request,
              std::optional<HttpResponse> response = std::nullopt)
        : AppError(std::move(message))
        , m_kind(kind)
        , m_request(std::move(request))
        , m_response(std::move(response)) {}

    Kind kind() const { return m_kind; }
    const HttpRequest& request() const { return m_request; }
    const std::optional<HttpResponse>& response() const { return m_response; }
    std::optional<HttpResponse>& response() { return m_response; }

private:
    Kind m_kind;
    HttpRequest m_request;
    std::optional<HttpResponse> m_response;
};

QString toString(HttpError::Kind kind);

struct ProxyChoice {
    enum class Mode { None, System, Explicit };
    Mode mode = Mode::System;
    QNetworkProxy proxy;  // Mode::Explicit

    static ProxyChoice none() { return {Mode::None, {}}; }
    static ProxyChoice system() { return {Mode::System, {}}; }
    static ProxyChoice explicitProxy(QNetworkProxy p) { return {Mode::Explicit, std::move(p)}; }
};

struct HttpClientOptions {
    QUrl baseUrl;                                 // for relative request addresses; may be empty
    std::chrono::milliseconds connectTimeout{0};  // 0: no limit
    std::chrono::milliseconds sendTimeout{0};
    std::chrono::milliseconds receiveTimeout{0};
    HttpHeaders defaultHeaders;
    ProxyChoice proxy = ProxyChoice::system();
    // Trusted besides the system's CAs (tests and the demo); verification always stays on.
    QList<QSslCertificate> extraCaCertificates;
    // The most bytes a response body may have; 0: no cap. Counted while the body arrives: one
    // that grows past it is abandoned there and fails as BadResponse (responseTooLargeText()).
    qint64 maxResponseBytes = 0;
    // The longest line a line stream accepts (and the most it keeps of a failed stream's body);
    // past it the stream fails the same way.
    qint64 maxLineBytes = 64 * 1024;
};

// The message of an answer abandoned for being larger than its cap.
QString responseTooLargeText();

}  // namespace veyra
