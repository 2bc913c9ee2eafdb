/*
 * Asks an echo service for the public address and reads the "ip" field from its JSON answer. The
 * request goes through the engine's local HTTP proxy, so the answer shows the address traffic
 * actually leaves from.
 */
#include "services/tunnel/public_address_lookup.h"

#include "net/http_client.h"
#include "services/tunnel/json_string_field.h"

#include <QNetworkProxy>
#include <QUrlQuery>

namespace veyra {

using namespace Qt::StringLiterals;

PublicAddressLookup::PublicAddressLookup(Options options) : m_options(std::move(options)) {}

QCoro::Task<std::optional<QString>> PublicAddressLookup::fetch(
    std::shared_ptr<CancelToken> cancel) const {
    HttpClientOptions options;
    // One timeout value bounds connecting, sending and receiving alike.
    options.connectTimeout = m_options.timeout;
    options.sendTimeout = m_options.timeout;
    options.receiveTimeout = m_options.timeout;
    options.proxy = ProxyChoice::explicitProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, m_options.proxyHost, m_options.proxyPort));
    options.extraCaCertificates = m_options.extraCaCertificates;
    HttpClient client(options);

    HttpRequest request;
    request.url = m_options.echoUrl;
    // A URL whose query already names "format" is left alone; otherwise format=json is added to
    // the request's query.
    if (!QUrlQuery(m_options.echoUrl).hasQueryItem(QStringLiteral("format"))) {
        request.query.append({QStringLiteral("format"), QStringLiteral("json")});
    }
    request.cancelToken = std::move(cancel);
    QString unreadable = u"unreadable answer"_s;
    std::optional<QString> address =
        co_await fetchJsonStringField(client, std::move(request), "ip", std::move(unreadable));
    // None when the answer has no string "ip". Status and parse failures arrive as AppError thrown
    // by fetchJsonStringField.
    co_return address;
}

}  // namespace veyra
