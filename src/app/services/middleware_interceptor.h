#pragma once

#include "core/json.h"
#include "net/http_client.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

namespace veyra {

class RemoteConfig;

// A relay answer that could not be decoded. The message is the cause only; the interceptor puts
// the fixed prefix in front. It never holds the key, the IV or decrypted bytes.
class RelayDecodeError : public AppError {
public:
    using AppError::AppError;
};

// Hides panel requests to a relay host inside an encrypted relay address and decodes the
// relay's encrypted answers (bodies of the form {"_": base64 ciphertext}). Requests to any other
// host pass untouched. Keeps no state between requests, so concurrent calls do not interfere.
class MiddlewareInterceptor : public Interceptor {
public:
    // Takes the relay key from the build settings.
    explicit MiddlewareInterceptor(std::shared_ptr<const RemoteConfig> remoteConfig);
    MiddlewareInterceptor(std::shared_ptr<const RemoteConfig> remoteConfig, QByteArray relayKey);

    QCoro::Task<> onRequest(HttpRequest& request) override;
    QCoro::Task<> onResponse(HttpResponse& response) override;
    QCoro::Task<std::optional<HttpResponse>> onError(HttpError& error) override;

    // Whether the address's host is one of the relay hosts, compared whole and ignoring case (an
    // entry that names a port matches only that port; a subdomain never matches).
    bool isMiddlewareHost(const QUrl& address) const;

    // The text prefixed to every decoding failure the caller sees.
    static QString failureText(const QString& cause);
    static QString emptyIvCause();

    // The path and query the relay should serve: the address's path without a leading
    // "/api/v1" ("/" when nothing is left), then "?" and the encoded query when there is one.
    static QString innerPath(const QUrl& address);
    // "/exn2/user/" and the URL-safe Base64 (padded) of the AES-128-CBC encrypted inner path.
    // Throws CryptoError when the key or IV text is not 16 bytes.
    static QString relayPath(const QByteArray& key, const QString& ivText,
                             const QString& innerPath);
    // A fresh IV text: 8 random bytes as 16 lowercase hexadecimal characters.
    static QString randomIvText();

    static bool isEncryptedResponse(const HttpHeaders& responseHeaders);
    // The first non-empty of: the response's "X-Response-Token", the request's "_mwIv", the
    // request's "X-Trace-Id" (each trimmed); else empty.
    static QString resolveIv(const HttpHeaders& responseHeaders, const HttpRequest& request);
    // The decoded body, or the body itself when it is not an object with a string "_".
    // Throws RelayDecodeError with the cause.
    static Json decryptBody(const Json& body, const QString& ivText, const QByteArray& key);

private:
    // Decodes an encrypted JSON body in place; throws RelayDecodeError.
    void decodeResponse(HttpResponse& response) const;

    std::shared_ptr<const RemoteConfig> m_remoteConfig;
    QByteArray m_key;
};

}  // namespace veyra
