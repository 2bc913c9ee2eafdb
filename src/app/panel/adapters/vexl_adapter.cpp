/*
 * Builds the panel adapter's HTTP clients and the shared request path. getJson and postJson fill
 * an HttpRequest for baseUrl plus path, and sendJson adds the token as a query parameter when
 * asked and requires a JSON body back. The panel client gets timeouts, the user agent, the
 * response size cap, the relay interceptor when relay hosts exist, and the error interceptor.
 * Subscription downloads use a separate client built with the fetcher's ordinary options.
 * assertRet, parseExpireToUnix and stripTags are static helpers that the endpoint methods apply to
 * answers.
 */
#include "panel/adapters/vexl_adapter.h"

#include "auth/auth_store.h"
#include "config/remote_config.h"
#include "panel/adapters/panel_errors.h"
#include "panel/adapters/vexl_error_interceptor.h"
#include "panel/models/json_read.h"
#include "panel/subscription/subscription_fetcher.h"
#include "panel/subscription/subscription_retrieval.h"
#include "services/middleware_interceptor.h"

#include <QDateTime>
#include <QRegularExpression>

#include <utility>

namespace veyra {

namespace {

// Dropping one trailing slash lets url() append paths that begin with "/" to an address given as
// "host/" without doubling the slash.
QString droppingOneTrailingSlash(QString address) {
    if (address.endsWith(u'/')) {
        address.chop(1);
    }
    return address;
}

std::unique_ptr<HttpClient> buildPanelClient(const std::shared_ptr<RemoteConfig>& remoteConfig,
                                             const QList<QSslCertificate>& extraCaCertificates) {
    HttpClientOptions options;
    options.connectTimeout = std::chrono::seconds(10);
    options.receiveTimeout = std::chrono::seconds(20);
    options.defaultHeaders = {{"User-Agent", VexlAdapter::kUserAgent}};
    options.extraCaCertificates = extraCaCertificates;
    options.maxResponseBytes = VexlAdapter::kMaxPanelResponseBytes;
    auto client = std::make_unique<HttpClient>(std::move(options));
    // Decided once: a relay list that appears later does not add the relay step.
    if (remoteConfig && !remoteConfig->middlewareHosts().isEmpty()) {
        client->addInterceptor(std::make_shared<MiddlewareInterceptor>(remoteConfig));
    }
    client->addInterceptor(std::make_shared<VexlErrorInterceptor>());
    return client;
}

}  // namespace

// Member order matters here. m_http is built from m_remoteConfig after it is moved in.
// extraCaCertificates is copied into the panel client's options before being moved into the
// subscription client. m_subscriptionRetrieval is constructed from *m_subHttp, which is declared
// before it and so is destroyed after it.
VexlAdapter::VexlAdapter(std::shared_ptr<AuthStore> authStore, QString baseUrl,
                         std::shared_ptr<RemoteConfig> remoteConfig,
                         QList<QSslCertificate> extraCaCertificates)
    : m_authStore(std::move(authStore))
    , m_baseUrl(droppingOneTrailingSlash(std::move(baseUrl)))
    , m_remoteConfig(std::move(remoteConfig))
    , m_http(buildPanelClient(m_remoteConfig, extraCaCertificates))
    , m_subHttp(std::make_unique<HttpClient>(
          SubscriptionFetcher::ordinaryClientOptions(std::move(extraCaCertificates))))
    , m_subscriptionRetrieval(std::make_unique<SubscriptionRetrieval>(*m_subHttp)) {}

VexlAdapter::~VexlAdapter() = default;

QString VexlAdapter::url(const QString& path) const {
    return m_baseUrl + path;
}

QCoro::Task<QString> VexlAdapter::token() {
    // The sign-in's token wins only when it is a non-empty text. Otherwise the AuthStore's saved
    // token is awaited, and a missing one yields an empty string, which sendJson still sends.
    if (m_loginData) {
        const auto found = m_loginData->find("token");
        if (found != m_loginData->end() && found->is_string() &&
            !found->get<std::string>().empty()) {
            co_return toQString(found->get<std::string>());
        }
    }
    const std::optional<QString> stored = co_await m_authStore->getToken();
    co_return stored.value_or(QString());
}

void VexlAdapter::assertRet(const Json& body) {
    const JsonRead envelope(body, QStringLiteral("响应"));
    // A missing ret reads as 0 and counts as a refusal; with no msg, ret 0 gives the text
    // 请求失败（ret=0）.
    const qint64 ret = envelope.readInt("ret", 0);
    if (ret == 1) {
        return;
    }
    throw PanelRequestError(envelope.readOptionalString("msg").value_or(
        QStringLiteral("请求失败（ret=") + QString::number(ret) + QStringLiteral("）")));
}

std::optional<qint64> VexlAdapter::parseExpireToUnix(const std::optional<QString>& text) {
    // Whitespace-only text counts as empty.
    if (!text || text->trimmed().isEmpty()) {
        return std::nullopt;
    }
    QString iso = text->trimmed();
    // The panel writes "2026-01-31 12:00:00"; ISO wants a "T" between date and time.
    if (iso.size() > 10 && iso.at(10) == u' ') {
        iso[10] = u'T';
    }
    const QDateTime parsed = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return parsed.toSecsSinceEpoch();
}

QString VexlAdapter::stripTags(const QString& html) {
    // Static, so the pattern is compiled once. It removes everything from "<" to the next ">", so
    // "<b>5 元</b>" becomes "5 元"; entities such as "&nbsp;" are left as they are.
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    text.remove(tag);
    return text.trimmed();
}

QCoro::Task<Json> VexlAdapter::getJson(QString path, bool withToken) {
    HttpRequest request;
    request.method = "GET";
    request.url = QUrl(url(path));
    co_return co_await sendJson(std::move(request), withToken);
}

QCoro::Task<Json> VexlAdapter::postJson(QString path, std::optional<Json> body, bool withToken) {
    HttpRequest request;
    request.method = "POST";
    request.url = QUrl(url(path));
    if (body) {
        request.bodyKind = BodyKind::Json;
        request.bodyJson = std::move(*body);
    }
    co_return co_await sendJson(std::move(request), withToken);
}

QCoro::Task<Json> VexlAdapter::sendJson(HttpRequest request, bool withToken) {
    if (withToken) {
        // The token is awaited before sending and travels as the "token" query parameter, even
        // when it is empty.
        request.query.append({QStringLiteral("token"), co_await token()});
    }
    const HttpResponse response = co_await m_http->send(std::move(request));
    // Any answer that is not JSON is reported as a format error on 响应, not as a request refusal.
    if (response.bodyKind != BodyKind::Json) {
        throw panelFormatError(QStringLiteral("响应"), JsonRead::expectedObject());
    }
    co_return response.json;
}

}  // namespace veyra
