/*
 * Builds a per-test session. It starts an in-process demo backend in a temporary state directory
 * and applies build settings from the backend's overrides file. In-memory stores are shared by
 * every adapter, notifier and container the test makes. Each adapter made is remembered weakly, so
 * the destructor can run the event loop until none is still held and then restore the settings
 * saved before the test.
 */
#include "support/session/session_fixture.h"

#include "auth/auth_store.h"
#include "config/remote_config.h"
#include "panel/adapters/vexl_adapter.h"
#include "platform/memory/memory_preferences_store.h"
#include "platform/memory/memory_secure_store.h"
#include "providers/auth_notifier.h"
#include "support/coro_test.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>

namespace veyra {

SessionTest::SessionTest() {
    m_backend = std::make_unique<demo::DemoBackend>();
    m_backend->start(m_stateDir.path());
    BuildSettings settings = BuildSettings::compiled();
    // A non-empty error fails the test, but construction goes on with the settings as they stand.
    const QString error = settings.applyOverridesFile(m_backend->overridesFile());
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    // These settings are made current because makeAdapter() and makeContainer() read
    // BuildSettings::current(), which points them at this backend.
    BuildSettings::setCurrent(settings);
    m_preferences = std::make_shared<MemoryPreferencesStore>();
    m_authStore = std::make_shared<AuthStore>(std::make_shared<MemorySecureStore>(), m_preferences);
    m_platform = makeMemoryPlatform();
    // Both preference slots of the memory platform are pointed at the fixture's store, so a
    // container and the fixture share one store.
    m_platform.preferences = m_preferences;
    m_platform.platform.preferences = m_preferences;
}

SessionTest::~SessionTest() {
    // Waits up to 20 seconds, running events in slices of at most 50 ms, for work still in flight
    // to release every adapter.
    QDeadlineTimer deadline(std::chrono::seconds(20));
    const auto inUse = [this] {
        return std::any_of(
            m_adapters.begin(), m_adapters.end(),
            [](const std::weak_ptr<VexlAdapter>& adapter) { return !adapter.expired(); });
    };
    while (inUse() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_FALSE(inUse()) << "a request of the session still ran at the end of the test";
    BuildSettings::setCurrent(m_savedSettings);
}

std::shared_ptr<VexlAdapter> SessionTest::makeAdapter() const {
    return makeAdapter(std::make_shared<RemoteConfig>(
        RemoteConfig::Options::fromBuildSettings(BuildSettings::current())));
}

std::shared_ptr<VexlAdapter> SessionTest::makeAdapter(
    std::shared_ptr<RemoteConfig> remoteConfig) const {
    auto adapter = std::make_shared<VexlAdapter>(
        m_authStore, QStringLiteral("https://") + m_backend->addresses().relayDomain(),
        remoteConfig, QList<QSslCertificate>{m_backend->caCertificate()});
    // Only a weak reference is kept, so the fixture never extends an adapter's life.
    m_adapters.push_back(adapter);
    return adapter;
}

std::unique_ptr<AuthNotifier> SessionTest::makeNotifier(
    std::shared_ptr<VexlAdapter> adapter) const {
    return std::make_unique<AuthNotifier>(m_authStore, std::move(adapter));
}

void SessionTest::signInOnce() const {
    const auto notifier = makeNotifier(makeAdapter());
    // The notifier and adapter are dropped on return, and any work still holding the adapter is
    // what the destructor waits for.
    await(notifier->login(m_backend->demoEmail(), m_backend->demoPassword()));
}

std::unique_ptr<AppContainer> SessionTest::makeContainer(TunnelServiceFactory tunnel) const {
    auto remoteConfig = std::make_shared<RemoteConfig>(
        RemoteConfig::Options::fromBuildSettings(BuildSettings::current()));
    auto adapter = makeAdapter(remoteConfig);
    auto container =
        std::make_unique<AppContainer>(remoteConfig, m_authStore, adapter, m_preferences, false,
                                       m_platform.platform, std::move(tunnel));
    // Adds the backend's CA to the container as an extra trusted certificate, as makeAdapter does
    // for the adapter.
    container->setExtraCaCertificates({m_backend->caCertificate()});
    return container;
}

void SessionTest::setFault(const QString& path, demo::DemoFault fault) const {
    m_backend->setFault(path, std::move(fault));
}

demo::DemoFault SessionTest::answering(Json body) {
    demo::DemoFault fault;
    fault.replacement = std::move(body);
    return fault;
}

demo::DemoFault SessionTest::unavailable() {
    demo::DemoFault fault;
    fault.status = 503;
    return fault;
}

}  // namespace veyra
