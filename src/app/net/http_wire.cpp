/*
 * Converts between the client's request and response types and Qt's network types. prepare
 * resolves the address and merges default headers before interceptors run, and ensureContentType
 * can be applied again after them. encodeBody and toNetworkRequest produce what goes on the wire.
 * readResponse captures status and headers, and decodeBody fills text or JSON by the requested
 * response type. kindOf and describeFailure map Qt's error codes to HttpError kinds and to
 * messages that never quote Qt's own error text.
 */
#include "net/http_wire.h"

#include <QMetaEnum>

namespace veyra::http_wire {
namespace {

// Qt decompresses only what it asked for itself, so an Accept-Encoding naming just the codings
// Qt offers anyway is left to Qt; anything else is sent as given.
bool isLeftToQt(const QByteArray& name, const QByteArray& value) {
    // Only Accept-Encoding can be left to Qt.
    if (name.compare("Accept-Encoding", Qt::CaseInsensitive) != 0) {
        return false;
    }
    // "gzip, deflate" is left to Qt, while "gzip, br" is sent as given. Empty tokens such as the
    // tail of "gzip," are ignored, so an empty value is left to Qt as well.
    for (const QByteArray& coding : value.split(',')) {
        const QByteArray token = coding.trimmed().toLower();
        if (token != "gzip" && token != "deflate" && !token.isEmpty()) {
            return false;
        }
    }
    return true;
}

}  // namespace

void prepare(HttpRequest& request, const QUrl& baseUrl, const HttpHeaders& defaultHeaders) {
    // A relative address stays relative when there is no base.
    if (request.url.isRelative() && !baseUrl.isEmpty()) {
        request.url = baseUrl.resolved(request.url);
    }
    // Request headers are laid over the defaults through setHeader. A request header replaces a
    // default of the same name at the default's position. Among repeated request headers, the last
    // one wins.
    HttpHeaders merged = defaultHeaders;
    for (const auto& [name, value] : std::as_const(request.headers)) {
        setHeader(merged, name, value);
    }
    request.headers = std::move(merged);
    // Runs after the merge so that a default Content-Type counts.
    ensureContentType(request);
}

void ensureContentType(HttpRequest& request) {
    // Any body kind without a Content-Type, including Text and Bytes, gets application/json.
    if (request.bodyKind != BodyKind::None &&
        headerValue(request.headers, "Content-Type").isEmpty()) {
        setHeader(request.headers, "Content-Type", "application/json");
    }
}

QByteArray encodeBody(const HttpRequest& request) {
    switch (request.bodyKind) {
        case BodyKind::None:
            return {};
        case BodyKind::Bytes:
            return request.bodyBytes;
        case BodyKind::Text:
            return request.bodyText.toUtf8();
        case BodyKind::Json: {
            // Compact output (no indentation) without ASCII escaping. Invalid UTF-8 in strings is
            // replaced instead of throwing.
            const std::string text =
                request.bodyJson.dump(-1, ' ', false, Json::error_handler_t::replace);
            return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
        }
    }
    return {};
}

QNetworkRequest toNetworkRequest(const HttpRequest& request, const QUrl& baseUrl,
                                 const QSslConfiguration& tls) {
    // resolvedUrl also appends the query. Resolving an address that prepare already made absolute
    // changes nothing.
    QNetworkRequest out(request.resolvedUrl(baseUrl));
    for (const auto& [name, value] : request.headers) {
        if (!isLeftToQt(name, value)) {
            out.setRawHeader(name, value);
        }
    }
    // HTTP/1.1 only: each reply then has its own connection phases for the time-outs to watch.
    out.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Carries the client's TLS configuration onto every request.
    out.setSslConfiguration(tls);
    return out;
}

bool declaresJson(const QByteArray& contentType) {
    // Parameters after ';' are dropped and case is ignored. "Application/Problem+JSON;
    // charset=utf-8" counts as JSON.
    const QByteArray mediaType = contentType.split(';').value(0).trimmed().toLower();
    return mediaType == "application/json" || mediaType.endsWith("+json");
}

HttpResponse readResponse(QNetworkReply* reply, const HttpRequest& request) {
    HttpResponse response;
    // toInt gives 0 when Qt reports no status.
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto& [name, value] : reply->rawHeaderPairs()) {
        response.headers.append({name, value});
    }
    // The request is kept so that decodeBody can read responseType and any error can carry the
    // request.
    response.request = request;
    return response;
}

void decodeBody(HttpResponse& response) {
    const ResponseType type = response.request.responseType;
    // A JSON response type with an empty body or a non-JSON content type falls back to text.
    const bool asJson = type == ResponseType::Json && !response.bodyBytes.isEmpty() &&
                        declaresJson(headerValue(response.headers, "Content-Type"));
    if (type == ResponseType::Bytes) {
        response.bodyKind = BodyKind::Bytes;
        return;
    }
    // Text is filled first on both the text and JSON paths. A successful parse clears it again.
    response.bodyKind = BodyKind::Text;
    response.text = QString::fromUtf8(response.bodyBytes);
    if (!asJson) {
        return;
    }
    try {
        response.json = Json::parse(response.bodyBytes.cbegin(), response.bodyBytes.cend());
    } catch (const Json::exception&) {
        // Syntax errors and out-of-range numbers alike. The parser's own text quotes the body,
        // which may hold secrets, so it stays out of the message.
        throw HttpError(HttpError::Kind::BadResponse,
                        QStringLiteral("response body is not valid JSON"), response.request,
                        response);
    }
    // Reached only after a successful parse, so bodyKind says Json only when json holds the body.
    response.bodyKind = BodyKind::Json;
    response.text.clear();
}

HttpError::Kind kindOf(QNetworkReply::NetworkError error, bool hadCertificateErrors) {
    switch (error) {
        // A handshake failure counts as a certificate problem only when certificate errors were
        // reported for it.
        case QNetworkReply::SslHandshakeFailedError:
            return hadCertificateErrors ? HttpError::Kind::BadCertificate
                                        : HttpError::Kind::ConnectionError;
        case QNetworkReply::OperationCanceledError:
            // Covers every abort of the reply, including the ones issued when the client is
            // destroyed.
            return HttpError::Kind::Cancelled;
        case QNetworkReply::TimeoutError:
            return HttpError::Kind::ReceiveTimeout;
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::BackgroundRequestNotAllowedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
        case QNetworkReply::ProxyTimeoutError:
        case QNetworkReply::UnknownProxyError:
            return HttpError::Kind::ConnectionError;
        // Any other code, such as those for HTTP content errors, maps to Unknown.
        default:
            return HttpError::Kind::Unknown;
    }
}

QString describeFailure(HttpError::Kind kind, QNetworkReply::NetworkError error,
                        const QList<QSslError>& certificateErrors) {
    switch (kind) {
        case HttpError::Kind::ConnectTimeout:
            return QStringLiteral("connect timed out");
        case HttpError::Kind::SendTimeout:
            return QStringLiteral("send timed out");
        case HttpError::Kind::ReceiveTimeout:
            return QStringLiteral("receive timed out");
        case HttpError::Kind::Cancelled:
            return QStringLiteral("request cancelled");
        case HttpError::Kind::BadCertificate:
            // Only the first certificate error is named. With none recorded, the text falls back
            // to the handshake.
            return QStringLiteral("server certificate rejected: ") +
                   (certificateErrors.isEmpty() ? QStringLiteral("handshake failed")
                                                : certificateErrors.constFirst().errorString());
        default:
            break;
    }
    // Qt's own error texts can quote the address (and with it a token), so only the code.
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    const QString code = name ? QString::fromLatin1(name) : QString::number(error);
    // HostNotFoundError under ConnectionError reads "connection failed (HostNotFoundError)".
    // BadResponse and Unknown get the "request failed" prefix.
    return kind == HttpError::Kind::ConnectionError
               ? QStringLiteral("connection failed (") + code + u')'
               : QStringLiteral("request failed (") + code + u')';
}

}  // namespace veyra::http_wire
