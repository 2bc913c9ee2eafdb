/*
 * Turns requests bound for relay hosts into encrypted relay addresses and decodes the relay's
 * sealed answers. onRequest checks the host against the remote config's list and makes a fresh IV
 * text. It encrypts the inner path and query with the fixed key and that IV, replaces the path
 * with the relay token and clears the query. It then records the IV both in the X-Trace-Id header
 * and in the request's extra map. onResponse and onError decode bodies flagged by X-Response. They
 * take the IV through resolveIv, decrypt the "_" field and parse it as JSON. Failures become a
 * BadResponse HttpError in onResponse, but are swallowed in onError.
 */
#include "services/middleware_interceptor.h"

#include "config/remote_config.h"
#include "core/build_settings.h"
#include "crypto/aes_cbc.h"
#include "crypto/crypto_error.h"
#include "crypto/lenient_decoding.h"
#include "crypto/secure_random.h"

#include <QDateTime>
#include <QDebug>
#include <QStringDecoder>

namespace veyra {
namespace {

// Carries the IV text out with the rewritten request; resolveIv reads it back as the last
// fallback.
constexpr QByteArrayView kTraceHeader = "X-Trace-Id";
// Only the exact value "1" in this response header marks a body as sealed.
constexpr QByteArrayView kEncryptedHeader = "X-Response";
// An IV echoed in the response; it takes precedence over the one the request sent.
constexpr QByteArrayView kIvHeader = "X-Response-Token";
// Key in the request's extra map, so the IV stays with the request object whether or not the
// headers keep it.
const QString kIvExtra = QStringLiteral("_mwIv");
const QString kApiPrefix = QStringLiteral("/api/v1");
const QString kRelayPathPrefix = QStringLiteral("/exn2/user/");
// 8 random bytes become 16 hexadecimal characters, whose UTF-8 is the 16-byte IV that relayPath
// requires.
constexpr qsizetype kIvRandomBytes = 8;

// The one diagnostic line of a failed decode: when, how long, and what the decoder said;
// nothing of the key, the IV or the plaintext.
void logDecodeFailure(const QString& lengths, const QString& decoderError) {
    // noquote keeps the message from being wrapped in quotes; the millisecond timestamp lets a
    // line be matched to a request.
    qWarning().noquote() << QStringLiteral("[middleware] %1 response decode failed (%2): %3")
                                .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs),
                                     lengths, decoderError);
}

// Only lengths are logged, never content.
QString byteLengths(qsizetype ciphertextBytes, qsizetype plaintextBytes) {
    return QStringLiteral("ciphertext %1 bytes, plaintext %2 bytes")
        .arg(ciphertextBytes)
        .arg(plaintextBytes);
}

// Strict UTF-8 first, so that the cause tells a wrong key (garbage bytes) from a bad document,
// then JSON. Throws RelayDecodeError with a cause that quotes nothing of the text.
Json parsePlaintext(const QByteArray& plaintext, qsizetype ciphertextBytes) {
    QString decoderError;
    // Stateless makes an incomplete UTF-8 sequence at the end count as an error of this one call
    // instead of being held back for a later one.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoded text is discarded; only hasError matters, and the JSON parse reads the raw
    // bytes.
    [[maybe_unused]] const QString text = utf8.decode(plaintext);
    if (utf8.hasError()) {
        decoderError = QStringLiteral("明文不是有效的 UTF-8");
    } else {
        try {
            // A valid document returns here, skipping the log and the throw below.
            return Json::parse(plaintext.cbegin(), plaintext.cend());
        } catch (const Json::parse_error& error) {
            // The parser's own message quotes the text, so only the position.
            decoderError = QStringLiteral("明文不是有效的 JSON（第 %1 字节）").arg(error.byte);
        } catch (const Json::out_of_range&) {
            // Raised by the parser for a number too large for its numeric types.
            decoderError = QStringLiteral("明文中的数字超出范围");
        }
    }
    // Reached only after one of the three branches above has set decoderError; any other exception
    // from the parser propagates unlogged.
    logDecodeFailure(byteLengths(ciphertextBytes, plaintext.size()), decoderError);
    throw RelayDecodeError(
        QStringLiteral("密文 %1 字节，解码失败：%2").arg(ciphertextBytes).arg(decoderError));
}

// Header bytes are taken as Latin-1 so each byte maps to one character, with surrounding
// whitespace removed.
QString trimmedLatin1(const QByteArray& value) {
    return QString::fromLatin1(value.trimmed());
}

}  // namespace

// The key is the UTF-8 of the build setting's relay key text; relayPath and decryptBody need
// exactly 16 bytes.
MiddlewareInterceptor::MiddlewareInterceptor(std::shared_ptr<const RemoteConfig> remoteConfig)
    : MiddlewareInterceptor(std::move(remoteConfig), BuildSettings::current().relayKey.toUtf8()) {}

MiddlewareInterceptor::MiddlewareInterceptor(std::shared_ptr<const RemoteConfig> remoteConfig,
                                             QByteArray relayKey)
    : m_remoteConfig(std::move(remoteConfig)), m_key(std::move(relayKey)) {}

QCoro::Task<> MiddlewareInterceptor::onRequest(HttpRequest& request) {
    const QUrl address = request.resolvedUrl(QUrl());
    // A request to any other host leaves the coroutine without touching the request.
    if (!isMiddlewareHost(address)) {
        co_return;
    }
    // A fresh IV per request, so the same inner path yields a different relay path each time.
    const QString ivText = randomIvText();
    QUrl relayAddress;
    // Only scheme, host and an explicit port are carried over; -1 means the address named no port,
    // so the default stays implicit.
    relayAddress.setScheme(address.scheme());
    relayAddress.setHost(address.host());
    if (address.port() != -1) {
        relayAddress.setPort(address.port());
    }
    // relayPath throws CryptoError for a key that is not 16 bytes, and that exception leaves
    // onRequest. StrictMode accepts the token because Base64url letters, digits, '-', '_' and '='
    // are all legal path characters.
    relayAddress.setPath(relayPath(m_key, ivText, innerPath(address)), QUrl::StrictMode);

    // The query now travels only inside the encrypted path.
    request.url = relayAddress;
    request.query.clear();
    // The IV text travels in the clear beside the encrypted path.
    setHeader(request.headers, kTraceHeader.toByteArray(), ivText.toLatin1());
    // Second in resolveIv's order, after the response's own token.
    request.extra.insert(kIvExtra, ivText);
    co_return;
}

QCoro::Task<> MiddlewareInterceptor::onResponse(HttpResponse& response) {
    // Unflagged responses, including plain answers from relay hosts, pass unchanged.
    if (!isEncryptedResponse(response.headers)) {
        co_return;
    }
    try {
        decodeResponse(response);
    } catch (const AppError& error) {
        // The HttpError keeps the request and the response. decodeResponse assigns the body only
        // after decoding succeeds, so the response here still holds the sealed body.
        throw HttpError(HttpError::Kind::BadResponse, failureText(error.message()),
                        response.request, response);
    } catch (const std::exception&) {
        // Any other exception gets a fixed cause, so its own text never reaches the caller.
        throw HttpError(HttpError::Kind::BadResponse, failureText(QStringLiteral("未知错误")),
                        response.request, response);
    }
}

// Decodes the error's response in place when it can, and returns nullopt in every case, so it
// never supplies a response of its own.
QCoro::Task<std::optional<HttpResponse>> MiddlewareInterceptor::onError(HttpError& error) {
    std::optional<HttpResponse>& response = error.response();
    if (response && isEncryptedResponse(response->headers)) {
        try {
            // response is a reference into the error, so a successful decode changes the body the
            // error carries.
            decodeResponse(*response);
        } catch (const std::exception&) {
            // The error as it came is still the right answer for the caller.
        }
    }
    co_return std::nullopt;
}

bool MiddlewareInterceptor::isMiddlewareHost(const QUrl& address) const {
    const QString host = address.host();
    // An address without a host, such as a relative URL, never counts as a relay.
    if (host.isEmpty()) {
        return false;
    }
    // For a request to "relay.test:8443", the entry "relay.test" matches through host and the
    // entry "relay.test:8443" matches through hostAndPort, while "relay.test:443" matches neither.
    // Without an explicit port, hostAndPort stays empty and no entry that names a port can match.
    const QString hostAndPort =
        address.port() != -1 ? host + u':' + QString::number(address.port()) : QString();
    // Host names ignore case; the request's host is already lower case, a configured entry
    // need not be.
    for (const QString& entry : m_remoteConfig->middlewareHosts()) {
        if (entry.compare(host, Qt::CaseInsensitive) == 0 ||
            (!hostAndPort.isEmpty() && entry.compare(hostAndPort, Qt::CaseInsensitive) == 0)) {
            return true;
        }
    }
    return false;
}

QString MiddlewareInterceptor::failureText(const QString& cause) {
    return QStringLiteral("中间件响应解密失败: ") + cause;
}

QString MiddlewareInterceptor::emptyIvCause() {
    return QStringLiteral("[调试] IV为空，请检查X-Trace-Id头是否被中间代理剥离");
}

QString MiddlewareInterceptor::innerPath(const QUrl& address) {
    // FullyEncoded keeps percent-escapes, so the encrypted text is the path as it would be sent.
    // For example, "/api/v1/user/info?a=1" yields "/user/info?a=1", and "/api/v1" alone yields
    // "/".
    QString path = address.path(QUrl::FullyEncoded);
    if (path.startsWith(kApiPrefix)) {
        path.remove(0, kApiPrefix.size());
    }
    if (path.isEmpty()) {
        path = QStringLiteral("/");
    }
    if (address.hasQuery()) {
        path += u'?' + address.query(QUrl::FullyEncoded);
    }
    return path;
}

QString MiddlewareInterceptor::relayPath(const QByteArray& key, const QString& ivText,
                                         const QString& innerPath) {
    // The IV is the UTF-8 of the IV text, and the plaintext is the UTF-8 of the inner path
    // including its query.
    const QByteArray ciphertext = aes128CbcEncrypt(key, ivText.toUtf8(), innerPath.toUtf8());
    // The URL-safe alphabet has no '/' or '+', so the token stays one path segment with no
    // characters that change meaning in a URL.
    const QByteArray token = ciphertext.toBase64(QByteArray::Base64UrlEncoding);
    return kRelayPathPrefix + QString::fromLatin1(token);
}

QString MiddlewareInterceptor::randomIvText() {
    // toHex writes lowercase digits.
    return QString::fromLatin1(secureRandomBytes(kIvRandomBytes).toHex());
}

bool MiddlewareInterceptor::isEncryptedResponse(const HttpHeaders& responseHeaders) {
    return headerValue(responseHeaders, kEncryptedHeader) == "1";
}

QString MiddlewareInterceptor::resolveIv(const HttpHeaders& responseHeaders,
                                         const HttpRequest& request) {
    // The response token comes first, then the request's extra map, then the request's own header.
    // This lets the request's IV be found even if a proxy dropped one of these.
    const QString fromResponse = trimmedLatin1(headerValue(responseHeaders, kIvHeader));
    if (!fromResponse.isEmpty()) {
        return fromResponse;
    }
    const QString fromExtra = request.extra.value(kIvExtra).toString().trimmed();
    if (!fromExtra.isEmpty()) {
        return fromExtra;
    }
    return trimmedLatin1(headerValue(request.headers, kTraceHeader));
}

Json MiddlewareInterceptor::decryptBody(const Json& body, const QString& ivText,
                                        const QByteArray& key) {
    // find runs only on objects; for any other body, sealed is end() and the check below returns
    // the body unchanged.
    const auto sealed = body.is_object() ? body.find("_") : body.end();
    if (!body.is_object() || sealed == body.end() || !sealed->is_string()) {
        return body;  // the relay answered in the clear
    }
    // A sealed body with no IV fails here, before any Base64 or cipher work.
    if (ivText.isEmpty()) {
        throw RelayDecodeError(emptyIvCause());
    }
    const std::string& encoded = sealed->get_ref<const std::string&>();
    QByteArray ciphertext;
    try {
        ciphertext = decodeLenientBase64(
            QByteArrayView(encoded.data(), static_cast<qsizetype>(encoded.size())));
    } catch (const CryptoError& error) {
        // No ciphertext exists yet, so the log gives the encoded length in characters instead.
        logDecodeFailure(QStringLiteral("encoded text %1 characters").arg(encoded.size()),
                         error.message());
        throw RelayDecodeError(QStringLiteral("密文不是有效的 Base64：") + error.message());
    }
    QByteArray plaintext;
    try {
        plaintext = aes128CbcDecryptLenient(key, ivText.toUtf8(), ciphertext);
    } catch (const CryptoError& error) {
        // Decryption produced nothing, so the plaintext length is logged as 0.
        logDecodeFailure(byteLengths(ciphertext.size(), 0), error.message());
        throw RelayDecodeError(QStringLiteral("密文 %1 字节，解密失败：%2")
                                   .arg(ciphertext.size())
                                   .arg(error.message()));
    }
    // parsePlaintext logs and throws on its own, so this function adds no handler for it.
    return parsePlaintext(plaintext, ciphertext.size());
}

void MiddlewareInterceptor::decodeResponse(HttpResponse& response) const {
    if (response.bodyKind != BodyKind::Json) {
        return;  // a body the server did not declare as JSON cannot be the sealed form
    }
    // The result goes into a local first, so a throw leaves response.json holding the sealed body.
    Json decoded = decryptBody(response.json, resolveIv(response.headers, response.request), m_key);
    response.json = std::move(decoded);
}

}  // namespace veyra
