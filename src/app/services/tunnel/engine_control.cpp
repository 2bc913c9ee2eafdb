/*
 * Builds requests to the engine's local control interface from the "host:port" address and the
 * secret given at construction, and asks which member the "proxy" group has selected. Each request
 * goes straight to the engine with the secret as a bearer header. Reading the JSON and checking
 * the status are left to fetchJsonStringField.
 */
#include "services/tunnel/engine_control.h"

#include "net/http_client.h"
#include "services/tunnel/json_string_field.h"

namespace veyra {

using namespace Qt::StringLiterals;

EngineControl::EngineControl(const QString& address, const QString& secret)
    : m_address(address), m_secret(secret) {}

QUrl EngineControl::url(const QString& path) const {
    return QUrl(u"http://" % m_address % path);
}

QByteArray EngineControl::authorization() const {
    return "Bearer " + m_secret.toUtf8();
}

QCoro::Task<QString> EngineControl::currentSelection(std::chrono::milliseconds connectTimeout,
                                                     std::shared_ptr<CancelToken> cancel) const {
    HttpClientOptions options;
    options.connectTimeout = connectTimeout;
    // The same bound applies to waiting for the answer, so an engine that accepts but never
    // replies cannot hold the caller indefinitely.
    options.receiveTimeout = connectTimeout;
    // The engine is local; a system proxy (possibly the engine itself) must not be used.
    options.proxy = ProxyChoice::none();
    HttpClient client(options);
    HttpRequest request;
    request.url = url(QStringLiteral("/proxies/proxy"));
    request.headers.append({QByteArray("Authorization"), authorization()});
    request.cancelToken = std::move(cancel);
    QString unreadable = u"unreadable selection"_s;
    const std::optional<QString> now =
        co_await fetchJsonStringField(client, std::move(request), "now", std::move(unreadable));
    // A missing or non-string "now" becomes an empty string, which reads the same as an engine
    // that has not tested yet.
    co_return now.value_or(QString());
}

}  // namespace veyra
