/*
 * Implements the DemoBackendTest fixture: each test gets a backend started on its own temporary
 * state directory, and helpers build clients that trust the backend's CA. relayClient adds a
 * MiddlewareInterceptor to a plainClient, configured from a RemoteConfig loaded from the backend's
 * first configuration candidate. relayRequest aims at the relay domain for that interceptor to
 * rewrite, and signIn stores the login data whose token later calls use.
 */
#include "demo_fixture.h"

#include "config/remote_config.h"
#include "services/middleware_interceptor.h"
#include "support/coro_test.h"

namespace veyra {

DemoBackendTest::DemoBackendTest() {
    m_backend = std::make_unique<demo::DemoBackend>();
    m_backend->start(m_stateDir.path());
}

void DemoBackendTest::restart() {
    // The old backend is destroyed before the new one is created, so two backends never run at
    // once on the same state directory.
    m_backend.reset();
    m_backend = std::make_unique<demo::DemoBackend>();
    m_backend->start(m_stateDir.path());
}

std::unique_ptr<HttpClient> DemoBackendTest::plainClient() const {
    HttpClientOptions options;
    options.proxy = ProxyChoice::none();
    options.extraCaCertificates = {m_backend->caCertificate()};
    // A generous receive timeout keeps slow runs from failing on timing alone.
    options.receiveTimeout = std::chrono::seconds(30);
    return std::make_unique<HttpClient>(std::move(options));
}

// Each call fetches and decodes the configuration anew, and relayClient calls it every time, so
// each relay client costs one extra request.
std::shared_ptr<RemoteConfig> DemoBackendTest::loadedRemoteConfig() const {
    RemoteConfig::Options options;
    options.configKeyHex = m_backend->secrets().configKeyHex;
    options.signingPublicKeyPem = QString::fromUtf8(m_backend->secrets().signingPublicKeyPem);
    // The defaults are the backend's own domains, so a relay client works even where the document
    // leaves a domain out.
    options.defaultPanelDomain = m_backend->addresses().panelDomain();
    options.defaultSubscribeDomain = m_backend->addresses().subscribeDomain();
    options.defaultRelayDomain = m_backend->addresses().relayDomain();
    auto config = std::make_shared<RemoteConfig>(options);
    HttpRequest request;
    request.url = QUrl(m_backend->addresses().configCandidates().constFirst());
    request.responseType = ResponseType::Bytes;
    const HttpResponse response = await(plainClient()->send(request));
    config->applyBody(response.bodyBytes);
    return config;
}

std::unique_ptr<HttpClient> DemoBackendTest::relayClient() const {
    std::unique_ptr<HttpClient> client = plainClient();
    client->addInterceptor(std::make_shared<MiddlewareInterceptor>(
        loadedRemoteConfig(), m_backend->secrets().relayKey.toUtf8()));
    return client;
}

HttpRequest DemoBackendTest::relayRequest(const QByteArray& method, const QString& pathAndQuery,
                                          Json body) const {
    HttpRequest request;
    request.method = method;
    request.url =
        QUrl(QStringLiteral("https://") + m_backend->addresses().relayDomain() + pathAndQuery);
    // A null body, the default, sends no body at all.
    if (!body.is_null()) {
        request.bodyKind = BodyKind::Json;
        request.bodyJson = std::move(body);
    }
    return request;
}

Json DemoBackendTest::signIn() {
    const HttpResponse response = await(
        relayClient()->send(relayRequest("POST", QStringLiteral("/api/v1/login"),
                                         {{"email", toStdString(m_backend->demoEmail())},
                                          {"passwd", toStdString(m_backend->demoPassword())}})));
    // If the answer has no data field, an empty object is stored instead of throwing.
    m_loginData = response.json.value("data", Json::object());
    return m_loginData;
}

}  // namespace veyra
