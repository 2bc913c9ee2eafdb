#pragma once

#include "net/http_types.h"

#include <QCoroTask>
#include <QObject>

#include <memory>
#include <vector>

class QNetworkAccessManager;

namespace veyra {

// One step of a client's chain. Requests pass the steps in order, responses and errors in
// order too. A step changes the value in place to replace it, and throws HttpError to reject.
class Interceptor {
public:
    virtual ~Interceptor() = default;
    virtual QCoro::Task<> onRequest(HttpRequest& /*request*/) { co_return; }
    virtual QCoro::Task<> onResponse(HttpResponse& /*response*/) { co_return; }
    // Returning a response resolves the call with it (the later steps' onError are skipped);
    // returning nothing passes the (possibly changed) error on.
    virtual QCoro::Task<std::optional<HttpResponse>> onError(HttpError& /*error*/)
    {
        co_return std::nullopt;
    }
};

// A line-wise streaming GET (for endless streams such as the engine's traffic feed). Emits each
// line without its break; ends with finished(), or failed() with the error. Deleting it aborts.
class HttpLineStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void abort() = 0;
Q_SIGNALS:
    void line(const QByteArray& line);
    void finished();
    void failed(const veyra::HttpError& error);
};

class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    const HttpClientOptions& options() const { return m_options; }
    void addInterceptor(std::shared_ptr<Interceptor> interceptor);
    const std::vector<std::shared_ptr<Interceptor>>& interceptors() const
    {
        return m_interceptors;
    }

    // Sends the request through the chain. Throws HttpError on every failure, including a
    // status outside 200–299 (kind BadResponse, with the response attached).
    QCoro::Task<HttpResponse> send(HttpRequest request);

    QCoro::Task<HttpResponse> get(QUrl url, ResponseType type = ResponseType::Json);

    // Starts a streaming GET; interceptors are not applied. The stream belongs to the caller.
    std::unique_ptr<HttpLineStream> streamLines(HttpRequest request);

private:
    HttpClientOptions m_options;
    std::vector<std::shared_ptr<Interceptor>> m_interceptors;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

// The CA certificates named by the build settings' extra CA file (empty when none is set or the
// file cannot be read; a broken file prints one line).
QList<QSslCertificate> configuredExtraCaCertificates();

}  // namespace veyra
