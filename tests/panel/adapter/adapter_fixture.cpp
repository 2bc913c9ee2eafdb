/*
 * Starts the demo backend in a temporary directory, layers its overrides file onto the compiled
 * build settings and makes the result current. The settings saved when the fixture was constructed
 * are restored in the destructor. makeAdapter builds an adapter from the shared AuthStore,
 * together with the base URL and remote config for the chosen route, and every adapter trusts the
 * backend's CA. Adapters made in the same test share this AuthStore.
 */
#include "adapter_fixture.h"

#include "auth/auth_store.h"
#include "config/remote_config.h"
#include "platform/memory/memory_preferences_store.h"
#include "platform/memory/memory_secure_store.h"
#include "support/coro_test.h"

namespace veyra {

AdapterTest::AdapterTest() {
    m_backend = std::make_unique<demo::DemoBackend>();
    m_backend->start(m_stateDir.path());
    BuildSettings settings = BuildSettings::compiled();
    const QString error = settings.applyOverridesFile(m_backend->overridesFile());
    // A bad overrides file fails the test but does not stop it.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    BuildSettings::setCurrent(settings);
    m_secureStore = std::make_shared<MemorySecureStore>();
    m_authStore =
        std::make_shared<AuthStore>(m_secureStore, std::make_shared<MemoryPreferencesStore>());
}

AdapterTest::~AdapterTest() {
    // m_savedSettings was captured by its member initializer before the constructor changed the
    // current settings.
    BuildSettings::setCurrent(m_savedSettings);
}

std::shared_ptr<RemoteConfig> AdapterTest::remoteConfig(Route route) const {
    RemoteConfig::Options options =
        RemoteConfig::Options::fromBuildSettings(BuildSettings::current());
    if (route == Route::Direct) {
        // Clearing the default relay domain is what makes the Direct route skip the relay.
        options.defaultRelayDomain.clear();
    }
    options.extraCaCertificates = {m_backend->caCertificate()};
    return std::make_shared<RemoteConfig>(options);
}

QString AdapterTest::baseUrl(Route route) const {
    // Relay goes through https and the relay domain, while Direct goes straight to the panel URL.
    return route == Route::Relay ? QStringLiteral("https://") + m_backend->addresses().relayDomain()
                                 : m_backend->addresses().panelBaseUrl();
}

std::unique_ptr<VexlAdapter> AdapterTest::makeAdapter(Route route) {
    return std::make_unique<VexlAdapter>(m_authStore, baseUrl(route), remoteConfig(route),
                                         QList<QSslCertificate>{m_backend->caCertificate()});
}

void AdapterTest::signIn(VexlAdapter& adapter) const {
    await(adapter.login(m_backend->demoEmail(), m_backend->demoPassword()));
}

void AdapterTest::setFault(const QString& path, demo::DemoFault fault) const {
    m_backend->setFault(path, std::move(fault));
}

}  // namespace veyra
