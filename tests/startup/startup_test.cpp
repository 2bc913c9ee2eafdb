/*
 * Runs the whole startup sequence against the in-memory platform and checks what it builds. That
 * covers the window being set up before the remote configuration arrives, autostart falling back
 * to off on each fault, the services in the container, and which domain becomes the panel's base
 * address. Most tests give two refused candidates, so the configuration fetch fails at once and
 * startup continues on built-in values. ServedConfigTest instead serves a packed configuration
 * from a loopback HTTPS server as the first candidate. The server is trusted through the fixture's
 * CA.
 */
#include "startup_fixture.h"

#include "auth/auth_store.h"
#include "panel/adapters/vexl_adapter.h"
#include "panel/subscription/subscription_fetcher.h"

#include "support/coro_test.h"
#include "support/loopback_https_server.h"

#include <QFile>
#include <QTest>

#include <gmock/gmock.h>

#include <memory>

namespace veyra {
namespace {

using ::testing::ElementsAre;
using Operation = MemoryLaunchAtLogin::Operation;

// Bounds a wait for something that normally happens within milliseconds.
constexpr int kGenerousWait = 30000;

class StartupTest : public StartupFixture {
protected:
    // Runs startup to completion and returns the container it built.
    std::unique_ptr<AppContainer> start(StartupOptions options) {
        return await(runStartup(m_memory.platform, std::move(options)));
    }

    // Returns an empty string when the adapter is not a VexlAdapter, so a wrong type fails the
    // comparison instead of dereferencing null.
    static QString baseUrlOf(const AppContainer& container) {
        const auto adapter =
            std::dynamic_pointer_cast<VexlAdapter>(container.panelAdapterProvider());
        return adapter ? adapter->baseUrl() : QString();
    }
};

// ---- The window -----------------------------------------------------------------------------

TEST_F(StartupTest, TheWindowIsShownBeforeTheConfigurationHasLoaded) {
    LoopbackHttpsServer server;
    // The first request hangs until the test lets go; a retry after that is refused at once.
    server.route("GET", QStringLiteral("/config.bin"), [&server](const ReceivedRequest&) {
        ScriptedResponse response;
        response.hang = server.count(QStringLiteral("/config.bin")) == 1;
        response.status = 503;
        return response;
    });
    StartupOptions options =
        startupOptions({server.url(QStringLiteral("/config.bin")).toString(), refusedAddress()});
    bool finished = false;
    // Wraps runStartup so that finished shows whether startup has returned, which the test checks
    // while the first fetch is still hanging.
    auto run = [&]() -> QCoro::Task<std::unique_ptr<AppContainer>> {
        auto container = co_await runStartup(m_memory.platform, options);
        finished = true;
        co_return container;
    };
    QCoro::Task<std::unique_ptr<AppContainer>> task = run();

    // Startup is blocked on the hanging fetch here, so every window call seen now happened before
    // any configuration arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.count(QStringLiteral("/config.bin")) == 1; },
                                kGenerousWait));
    EXPECT_FALSE(finished);
    EXPECT_THAT(
        m_memory.windowManager->calls(),
        ElementsAre(QStringLiteral("setSize 960x680"), QStringLiteral("setMinimumSize 480x560"),
                    QStringLiteral("center"), QStringLiteral("setTitle Veyra"),
                    QStringLiteral("show"), QStringLiteral("focus")));

    // Releasing the hung connection lets the fetch fail, and startup then completes on built-in
    // values.
    server.closeConnections();
    const auto container = await(std::move(task));
    ASSERT_TRUE(container);
    // Still six calls after completion, so loading the configuration adds no window calls.
    EXPECT_EQ(m_memory.windowManager->calls().size(), 6) << "nothing else touches the window";
}

TEST_F(StartupTest, StartsWithoutAWindowManager) {
    // With no window manager at all, startup must still return a container.
    m_memory.platform.windowManager = nullptr;
    EXPECT_TRUE(start(startupOptions({refusedAddress(), refusedAddress()})));
}

// ---- Launch at login ------------------------------------------------------------------------

TEST_F(StartupTest, LaunchAtLoginIsReadAfterSetUpForThisApp) {
    // The enabled state is set to true beforehand, so a container reporting true shows the value
    // was read. The recorded app name and executable path show that setup ran with this app's
    // details.
    m_memory.launchAtLogin->setEnabledState(true);
    const auto container = start(startupOptions({refusedAddress(), refusedAddress()}));

    EXPECT_TRUE(container->autostartProvider().state());
    EXPECT_EQ(m_memory.launchAtLogin->appName(), m_memory.packageInfo->packageInfo().appName);
    EXPECT_EQ(m_memory.launchAtLogin->executablePath(), QStringLiteral("/opt/veyra/bin/veyra"));
}

enum class LaunchFault { SetupThrows, QueryThrows, PackageInfoThrows, NoFacility };

class LaunchAtLoginFaultTest : public StartupTest,
                               public ::testing::WithParamInterface<LaunchFault> {};

TEST_P(LaunchAtLoginFaultTest, StartsWithAutostartOff) {
    m_memory.launchAtLogin->setEnabledState(true);
    // Each case breaks one step that the autostart state depends on. In every case startup still
    // completes and reports autostart off, despite the enabled state set above.
    switch (GetParam()) {
        case LaunchFault::SetupThrows:
            m_memory.launchAtLogin->setFailing(Operation::Setup, true);
            break;
        case LaunchFault::QueryThrows:
            m_memory.launchAtLogin->setFailing(Operation::IsEnabled, true);
            break;
        case LaunchFault::PackageInfoThrows:
            m_memory.packageInfo->setFailing(true);
            break;
        case LaunchFault::NoFacility:
            m_memory.platform.launchAtLogin = nullptr;
            break;
    }

    const auto container = start(startupOptions({refusedAddress(), refusedAddress()}));

    ASSERT_TRUE(container);
    EXPECT_FALSE(container->autostartProvider().state());
}

INSTANTIATE_TEST_SUITE_P(Faults, LaunchAtLoginFaultTest,
                         ::testing::Values(LaunchFault::SetupThrows, LaunchFault::QueryThrows,
                                           LaunchFault::PackageInfoThrows,
                                           LaunchFault::NoFacility));

// ---- Services and the panel base address ----------------------------------------------------

TEST_F(StartupTest, TheContainerHoldsTheServicesStartupMade) {
    const auto container = start(startupOptions({refusedAddress(), refusedAddress()}));

    ASSERT_TRUE(container->remoteConfigProvider());
    ASSERT_TRUE(container->authStoreProvider());
    // The preferences and secure store are the platform's own objects passed through, compared by
    // pointer.
    EXPECT_EQ(container->sharedPreferencesProvider(), m_memory.platform.preferences);
    EXPECT_EQ(container->authStoreProvider()->secureStore(), m_memory.platform.secureStore);
    EXPECT_TRUE(std::dynamic_pointer_cast<VexlAdapter>(container->panelAdapterProvider()));
}

TEST_F(StartupTest, WithoutARelayThePanelDomainIsTheBase) {
    const auto container = start(startupOptions({refusedAddress(), refusedAddress()}));
    // There is no relay and no served configuration, so the built-in panel domain becomes the
    // base.
    EXPECT_EQ(baseUrlOf(*container), QStringLiteral("https://panel.veyra.test"));
}

TEST_F(StartupTest, WithTheBuiltInRelayAndNoConfigurationTheRelayIsTheBase) {
    const auto container = start(
        startupOptions({refusedAddress(), refusedAddress()}, QStringLiteral("relay.veyra.test")));
    EXPECT_EQ(baseUrlOf(*container), QStringLiteral("https://relay.veyra.test"));
}

class ServedConfigTest : public StartupTest {
protected:
    std::unique_ptr<AppContainer> startWith(const Json& payload,
                                            const QString& relayDomain = QString()) {
        m_server.route(
            "GET", QStringLiteral("/config.bin"),
            ScriptedResponse::text(200, packedConfig(payload), "application/octet-stream"));
        return start(startupOptions(
            {m_server.url(QStringLiteral("/config.bin")).toString(), refusedAddress()},
            relayDomain));
    }

    LoopbackHttpsServer m_server;
};

TEST_F(ServedConfigTest, RemotePanelDomainsLeaveTheBuiltInOneAsTheBase) {
    const auto container =
        startWith(Json::parse(R"({"api_domains": ["other.veyra.test", "third.veyra.test"]})"));

    // Remote API domains are appended after the built-in one, which stays first and stays the
    // base.
    EXPECT_THAT(container->remoteConfigProvider()->apiDomains(),
                ElementsAre(kPanelDomain, QStringLiteral("other.veyra.test"),
                            QStringLiteral("third.veyra.test")));
    EXPECT_EQ(baseUrlOf(*container), QStringLiteral("https://panel.veyra.test"));
}

// The extra CA file is read once, at startup: removing it afterwards changes nothing for the
// clients made later, and the clients made before a load trust it as well.
TEST_F(ServedConfigTest, TheExtraCaIsReadOnceAndTravelsWithTheClients) {
    const auto container = startWith(Json::parse(R"({"api_domains": ["other.veyra.test"]})"));
    ASSERT_THAT(container->remoteConfigProvider()->apiDomains(),
                ElementsAre(kPanelDomain, QStringLiteral("other.veyra.test")))
        << "the configuration fetch trusts the CA";
    // With the CA file deleted now, any client that still trusts the CA must have loaded it at
    // startup.
    ASSERT_TRUE(QFile::remove(BuildSettings::current().extraCaFile));
    m_server.route("GET", QStringLiteral("/sub"), ScriptedResponse::text(200, "nodes"));
    const auto adapter = std::dynamic_pointer_cast<VexlAdapter>(container->panelAdapterProvider());
    ASSERT_TRUE(adapter);
    // The first round makes a fresh client for each address.
    SubscriptionFetcher fetcher(adapter->subscriptionClient());

    const HttpResponse answer =
        await(fetcher.fetchFromCandidates({m_server.url(QStringLiteral("/sub"))}));

    EXPECT_EQ(answer.text, QStringLiteral("nodes"));
    // The panel client also carries exactly the test CA, read from the file before it was removed.
    EXPECT_EQ(adapter->panelClient().options().extraCaCertificates,
              QList<QSslCertificate>{TestCa::shared().caCertificate()});
    // So does the client screens fetch their pictures with.
    m_server.route("GET", QStringLiteral("/icon.svg"), ScriptedResponse::text(200, "<svg/>"));
    HttpRequest icon;
    icon.url = m_server.url(QStringLiteral("/icon.svg"));
    icon.responseType = ResponseType::Bytes;
    // The general HTTP client reaches the HTTPS server too, so it also carries the CA.
    EXPECT_EQ(await(container->httpClientProvider().send(icon)).bodyBytes, "<svg/>");
}

// Payment pages come from the same private servers: every web view trusts the same CA, and hands
// links for other applications to the platform's opener. The module is still not asked for one.
TEST_F(StartupTest, WebViewsTrustTheExtraCaAndHandAppLinksToTheOpener) {
    const auto container = start(startupOptions({refusedAddress(), refusedAddress()}));
    // Startup creates no web view itself. The count only moves when a view is asked for.
    EXPECT_EQ(m_memory.webViews->createdCount(), 0);

    const std::unique_ptr<WebView> view = container->platform().webViews->create(nullptr);

    ASSERT_EQ(m_memory.webViews->createdCount(), 1);
    EXPECT_EQ(m_memory.webViews->lastView()->extraCaCertificates(),
              QList<QSslCertificate>{TestCa::shared().caCertificate()});
    const QUrl app(QStringLiteral("alipays://platformapi/startapp?saId=10000007"));
    // A true return together with the URL recorded by the opener shows the link was handed to the
    // platform rather than loaded in the view.
    EXPECT_TRUE(view->openExternally(app));
    EXPECT_EQ(m_memory.urlOpener->opened(), QList<QUrl>{app});
}

TEST_F(ServedConfigTest, ARemoteRelayBecomesTheBase) {
    const auto container = startWith(
        Json::parse(R"({"middleware_domains": ["edge1.veyra.test", "edge2.veyra.test"]})"),
        QStringLiteral("relay.veyra.test"));
    // The first of the two remote relay domains becomes the base, taking the place of the built-in
    // relay.
    EXPECT_EQ(baseUrlOf(*container), QStringLiteral("https://edge1.veyra.test"));
}

}  // namespace
}  // namespace veyra
