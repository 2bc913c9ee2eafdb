#include "panel/subscription/subscription_fetcher.h"

#include <QCoreApplication>
#include <QTimer>

#include "core/build_settings.h"
#include "panel/subscription/subscription_error.h"

#include <optional>

namespace veyra {
namespace {

HttpHeaders subscriptionHeaders() {
    return {{"User-Agent", "vexl/1.0.0"}, {"Accept-Encoding", "gzip, deflate"}};
}

HttpRequest textRequest(const QUrl& address) {
    HttpRequest request;
    request.url = address;
    request.responseType = ResponseType::Text;
    return request;
}

}  // namespace

SubscriptionFetcher::SubscriptionFetcher(HttpClient& ordinaryClient, SubscriptionFetchLimits limits)
    : m_ordinaryClient(ordinaryClient), m_limits(limits) {}

HttpClientOptions SubscriptionFetcher::ordinaryClientOptions(
    QList<QSslCertificate> extraCaCertificates) {
    HttpClientOptions options;
    options.connectTimeout = std::chrono::seconds(30);
    options.receiveTimeout = std::chrono::seconds(60);
    options.defaultHeaders = subscriptionHeaders();
    options.proxy = ProxyChoice::system();
    options.extraCaCertificates = std::move(extraCaCertificates);
    options.maxResponseBytes = kMaxSubscriptionBytes;
    return options;
}

namespace {

// A client whose manager outlives the current turn of the event loop: an aborted exchange
// resumes its caller from inside the reply's own signal, and the reply must not lose its
// manager (and so itself) under that call.
std::shared_ptr<HttpClient> clientFreedLater(const HttpClientOptions& options) {
    auto* client = new HttpClient(options);
    return std::shared_ptr<HttpClient>(client, [](HttpClient* gone) {
        QTimer::singleShot(0, QCoreApplication::instance(), [gone] { delete gone; });
    });
}

}  // namespace

QCoro::Task<HttpResponse> SubscriptionFetcher::fetchFromCandidates(QList<QUrl> addresses) {
    HttpClientOptions directOptions;
    directOptions.connectTimeout = m_limits.directConnect;
    directOptions.receiveTimeout = m_limits.directReceive;
    directOptions.defaultHeaders = subscriptionHeaders();
    directOptions.proxy = ProxyChoice::none();
    directOptions.extraCaCertificates = m_ordinaryClient.options().extraCaCertificates;
    directOptions.maxResponseBytes = kMaxSubscriptionBytes;

    QString lastError;
    for (const QUrl& address : std::as_const(addresses)) {
        const std::shared_ptr<HttpClient> direct = clientFreedLater(directOptions);
        try {
            co_return co_await direct->send(textRequest(address));
        } catch (const AppError& error) {
            lastError = error.message();
        }
    }

    // Awaited into a local: GCC 12 miscompiles a co_await inside a condition.
    const bool reachable = co_await isTunnelReachable();
    if (!reachable) {
        throw SubscriptionError(
            QStringLiteral("订阅更新失败：本地网络不可用，且当前节点无法访问外网（") + lastError +
            QStringLiteral("）"));
    }

    for (const QUrl& address : std::as_const(addresses)) {
        try {
            co_return co_await m_ordinaryClient.send(textRequest(address));
        } catch (const AppError& error) {
            lastError = error.message();
        }
    }
    throw SubscriptionError(QStringLiteral("所有订阅域名均不可达（") + lastError +
                            QStringLiteral("）"));
}

QCoro::Task<bool> SubscriptionFetcher::isTunnelReachable() {
    HttpClientOptions options;
    // Connecting is bounded too: a black-holed address would otherwise hold the refresh for
    // as long as the operating system keeps trying.
    options.connectTimeout = m_limits.reachability;
    options.sendTimeout = m_limits.reachability;
    options.receiveTimeout = m_limits.reachability;
    options.extraCaCertificates = m_ordinaryClient.options().extraCaCertificates;
    options.maxResponseBytes = kMaxSubscriptionBytes;
    const std::shared_ptr<HttpClient> client = clientFreedLater(options);

    HttpRequest request;
    request.url = QUrl(BuildSettings::current().connectivityCheckUrl);
    request.responseType = ResponseType::Bytes;
    try {
        co_await client->send(std::move(request));
        co_return true;
    } catch (const HttpError& error) {
        // Any status is an answer; only a missing answer means the way out is closed.
        co_return error.response().has_value();
    } catch (const AppError&) {
        co_return false;
    }
}

}  // namespace veyra
