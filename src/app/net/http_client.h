#pragma once

#include "net/http_types.h"

#include <QCoroTask>
#include <QObject>
#include <QSslConfiguration>

#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace veyra {

// One step of a client's chain. Requests pass the steps in order, responses and errors in
// order too. A step changes the value in place to replace it, and throws HttpError to reject;
// a rejection goes straight to the caller (no error steps run for it). The error steps see the
// failures of the exchange itself: transport errors, time-outs, cancellation, a status outside
// 200–299 and an unreadable body.
// Request steps see the address already resolved against the client's base, the client's
// default headers merged in and the query still separate (HttpRequest::resolvedUrl joins them).
class Interceptor {
public:
    virtual ~Interceptor() = default;
    virtual QCoro::Task<> onRequest(HttpRequest& /*request*/) { co_return; }
    virtual QCoro::Task<> onResponse(HttpResponse& /*response*/) { co_return; }
    // Returning a response resolves the call with it (the later steps' onError are skipped);
    // returning nothing passes the (possibly changed) error on.
    virtual QCoro::Task<std::optional<HttpResponse>> onError(HttpError& /*error*/) {
        co_return std::nullopt;
    }
};

// A line-wise streaming GET (for endless streams such as the engine's traffic feed). Emits
// opened() once a 2xx answer has begun, then each line without its break ("\r\n" or "\n"; a
// last line without a break is emitted when the stream ends); ends with finished(), or failed()
// with the error (a status outside 200–299 is BadResponse with the response; a line longer than
// the client's maxLineBytes is BadResponse without one). abort() ends it silently; deleting it
// aborts.
class HttpLineStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void abort() = 0;
Q_SIGNALS:
    void opened();
    void line(const QByteArray& line);
    void finished();
    void failed(const veyra::HttpError& error);
};

// An HTTP client with its own connections, proxy choice and TLS trust (one
// QNetworkAccessManager each). Lives and is used on the thread that created it.
class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const HttpClientOptions& options() const { return m_options; }
    void addInterceptor(std::shared_ptr<Interceptor> interceptor);
    const std::vector<std::shared_ptr<Interceptor>>& interceptors() const { return m_interceptors; }

    // Sends the request through the chain. Throws HttpError on every failure, including a
    // status outside 200–299 (kind BadResponse, with the response attached). Requests still
    // running when the client is destroyed fail with Cancelled.
    QCoro::Task<HttpResponse> send(HttpRequest request);

    QCoro::Task<HttpResponse> get(QUrl url, ResponseType type = ResponseType::Json);

    // Starts a streaming GET; interceptors are not applied, time-outs and the cancel token are.
    // The stream belongs to the caller.
    std::unique_ptr<HttpLineStream> streamLines(HttpRequest request);

private:
    // maxBodyBytes: the cap on the body (0: none).
    QNetworkReply* startReply(const HttpRequest& request, qint64 maxBodyBytes);

    HttpClientOptions m_options;
    std::vector<std::shared_ptr<Interceptor>> m_interceptors;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QSslConfiguration m_tls;
    std::shared_ptr<int> m_lifetime;  // requests hold a weak reference to learn of the end
};

}  // namespace veyra
