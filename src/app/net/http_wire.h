#pragma once

#include "net/http_types.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

namespace veyra {

// Translation between the client's request and response values and Qt's network types.
namespace http_wire {

// Resolves the address against the base, puts the request's headers over the defaults and adds
// the JSON content type to a body that names none.
void prepare(HttpRequest& request, const QUrl& baseUrl, const HttpHeaders& defaultHeaders);

// Sets "Content-Type: application/json" when the request has a body and no content type.
void ensureContentType(HttpRequest& request);

// The bytes sent as the body (empty for BodyKind::None).
QByteArray encodeBody(const HttpRequest& request);

QNetworkRequest toNetworkRequest(const HttpRequest& request, const QUrl& baseUrl,
                                 const QSslConfiguration& tls);

// Whether a Content-Type names JSON (application/json or a +json type).
bool declaresJson(const QByteArray& contentType);

// Status, headers and the raw body of a finished (or streaming) reply; the body is not decoded.
HttpResponse readResponse(QNetworkReply* reply, const HttpRequest& request);

// Fills the decoded body as the request asked. Throws HttpError (BadResponse) when a JSON body
// cannot be parsed; the response then holds the body as text.
void decodeBody(HttpResponse& response);

// The kind of a failed transfer that produced no HTTP status.
HttpError::Kind kindOf(QNetworkReply::NetworkError error, bool hadCertificateErrors);

// A short English diagnostic for a failed transfer; never contains the address, headers or
// body.
QString describeFailure(HttpError::Kind kind, QNetworkReply::NetworkError error,
                        const QList<QSslError>& certificateErrors);

}  // namespace http_wire
}  // namespace veyra
