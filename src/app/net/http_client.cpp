#include "net/http_client.h"

#include "net/http_wire.h"
#include "net/reply_finished.h"
#include "net/reply_line_stream.h"
#include "net/reply_watchdog.h"
#include "net/tls_trust.h"

#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QPointer>

namespace veyra {
namespace {

// The process's ordinary proxy settings, for one client only (the global factory stays as it
// is for everybody else).
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return systemProxyForQuery(query);
    }
};

// Deletes the reply once the exchange is over, unless its manager went first.
class ReplyGuard {
public:
    explicit ReplyGuard(QNetworkReply* reply) : m_reply(reply) {}
    ~ReplyGuard() {
        if (m_reply) {
            m_reply->deleteLater();
        }
    }
    ReplyGuard(const ReplyGuard&) = delete;
    ReplyGuard& operator=(const ReplyGuard&) = delete;
    QNetworkReply* get() const { return m_reply; }

private:
    QPointer<QNetworkReply> m_reply;
};

HttpError clientClosed(const HttpRequest& request) {
    return HttpError(HttpError::Kind::Cancelled, QStringLiteral("client closed"), request);
}

// Waits for the reply and turns it into the response or the error of the exchange.
QCoro::Task<HttpResponse> finishExchange(QNetworkReply* started, ReplyWatchdog* watchdog,
                                         HttpRequest request) {
    ReplyGuard reply(started);
    co_await ReplyFinished(started);
    if (!reply.get()) {
        throw clientClosed(request);
    }
    if (std::optional<HttpError> failure = watchdog->transportFailure(request)) {
        throw *failure;
    }
    HttpResponse response = http_wire::readResponse(reply.get(), request);
    response.bodyBytes = reply.get()->readAll();
    const bool success = response.status >= 200 && response.status <= 299;
    if (success) {
        http_wire::decodeBody(response);  // throws BadResponse for an unreadable JSON body
        co_return response;
    }
    try {
        http_wire::decodeBody(response);
    } catch (const HttpError&) {
        // The status is the failure to report; the body stays as text.
    }
    throw HttpError(HttpError::Kind::BadResponse,
                    QStringLiteral("HTTP status %1").arg(response.status), request,
                    std::move(response));
}

}  // namespace

HttpClient::HttpClient(HttpClientOptions options)
    : m_options(std::move(options))
    , m_network(std::make_unique<QNetworkAccessManager>())
    , m_tls(clientTlsConfiguration())
    , m_lifetime(std::make_shared<int>(0)) {
    switch (m_options.proxy.mode) {
        case ProxyChoice::Mode::None:
            m_network->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
            break;
        case ProxyChoice::Mode::System:
            m_network->setProxyFactory(new SystemProxyFactory);  // owned by the manager
            break;
        case ProxyChoice::Mode::Explicit:
            m_network->setProxy(m_options.proxy.proxy);
            break;
    }
    // Redirects stay on Qt's default (never from https to http); time-outs are ours.
    m_network->setTransferTimeout(0);
}

HttpClient::~HttpClient() {
    m_lifetime.reset();
    // Everything still running ends now (as Cancelled), before the manager takes its replies.
    const QList<QNetworkReply*> replies = m_network->findChildren<QNetworkReply*>();
    for (QNetworkReply* reply : replies) {
        reply->abort();
    }
}

void HttpClient::addInterceptor(std::shared_ptr<Interceptor> interceptor) {
    m_interceptors.push_back(std::move(interceptor));
}

QNetworkReply* HttpClient::startReply(const HttpRequest& request, qint64 maxBodyBytes) {
    const QNetworkRequest wireRequest =
        http_wire::toNetworkRequest(request, m_options.baseUrl, m_tls);
    const QByteArray body = http_wire::encodeBody(request);
    QNetworkReply* reply = nullptr;
    if (request.method == "GET" && body.isEmpty()) {
        reply = m_network->get(wireRequest);
    } else if (request.method == "HEAD") {
        reply = m_network->head(wireRequest);
    } else if (request.method == "DELETE" && body.isEmpty()) {
        reply = m_network->deleteResource(wireRequest);
    } else {
        reply = m_network->sendCustomRequest(wireRequest, request.method, body);
    }
    const ExchangeLimits limits{m_options.connectTimeout, m_options.sendTimeout,
                                request.receiveTimeout.value_or(m_options.receiveTimeout),
                                maxBodyBytes};
    trustExtraAuthorities(reply, m_options.extraCaCertificates);
    new ReplyWatchdog(reply, limits, request.cancelToken, !body.isEmpty());  // reply's child
    return reply;
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequest request) {
    // The chain as it stands now; nothing below touches the client after the first wait
    // except through the lifetime check.
    const std::weak_ptr<int> alive = m_lifetime;
    const std::vector<std::shared_ptr<Interceptor>> chain = m_interceptors;
    http_wire::prepare(request, m_options.baseUrl, m_options.defaultHeaders);

    for (const std::shared_ptr<Interceptor>& step : chain) {
        co_await step->onRequest(request);
    }
    http_wire::ensureContentType(request);

    std::optional<HttpError> failure;
    HttpResponse response;
    if (alive.expired()) {
        failure.emplace(clientClosed(request));
    } else if (request.cancelToken && request.cancelToken->isCancelled()) {
        failure.emplace(HttpError::Kind::Cancelled, QStringLiteral("request cancelled"), request);
    } else {
        QNetworkReply* reply =
            startReply(request, request.maxResponseBytes.value_or(m_options.maxResponseBytes));
        try {
            response = co_await finishExchange(reply, reply->findChild<ReplyWatchdog*>(), request);
        } catch (const HttpError& error) {
            failure.emplace(error);
        }
    }

    if (!failure) {
        for (const std::shared_ptr<Interceptor>& step : chain) {
            co_await step->onResponse(response);
        }
        co_return response;
    }
    for (const std::shared_ptr<Interceptor>& step : chain) {
        std::optional<HttpResponse> resolved = co_await step->onError(*failure);
        if (resolved) {
            co_return std::move(*resolved);
        }
    }
    throw *failure;
}

QCoro::Task<HttpResponse> HttpClient::get(QUrl url, ResponseType type) {
    HttpRequest request;
    request.url = std::move(url);
    request.responseType = type;
    return send(std::move(request));
}

std::unique_ptr<HttpLineStream> HttpClient::streamLines(HttpRequest request) {
    request.method = "GET";
    http_wire::prepare(request, m_options.baseUrl, m_options.defaultHeaders);
    // An endless stream has no total to cap; the stream caps each line instead.
    QNetworkReply* reply = startReply(request, 0);
    auto* watchdog = reply->findChild<ReplyWatchdog*>();
    return std::make_unique<ReplyLineStream>(reply, watchdog, std::move(request),
                                             m_options.maxLineBytes);
}

}  // namespace veyra
