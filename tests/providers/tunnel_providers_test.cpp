/*
 * Tests how an AppContainer owns its tunnel service through a TunnelServiceFactory. The service is
 * made on the first tunnelServiceProvider() call, and disposed once when the container is
 * destroyed if it was ever made. The status and connected-server providers follow the service's
 * fields through its changed signal. TunnelStandIn lets a test set those fields and emit that
 * signal directly. A container given an empty factory throws AppError when asked for the service.
 */
#include "providers/app_container.h"
#include "services/tunnel/tunnel_service_base.h"

#include "platform/memory/memory_platform.h"

#include <gtest/gtest.h>

#include <memory>

namespace veyra {
namespace {

// Stands in for the engine-backed service: the test moves its fields as the real one would.
class TunnelStandIn : public TunnelServiceBase {
public:
    explicit TunnelStandIn(int* disposals) : m_disposals(disposals) {}

    // Both fields are set before changed() is emitted, so listeners read the new status and node
    // together.
    void become(TunnelStatus status, std::optional<Server> server) {
        m_status = status;
        m_currentServer = std::move(server);
        Q_EMIT changed();
    }

    QCoro::Task<> connect(Server, QList<AppRoute>, QStringList, QStringList, bool, ProxyMode, bool,
                          QString) override {
        co_return;
    }
    QCoro::Task<> connectAutoSelect(QList<Server>, QList<AppRoute>, QStringList, QStringList, bool,
                                    ProxyMode, bool, QString) override {
        co_return;
    }
    QCoro::Task<> disconnect() override { co_return; }
    // Counts each dispose into the fixture's counter, which outlives the service.
    void dispose() override { ++*m_disposals; }
    QStringList recentLogs() const override { return {}; }
    QString configPath() const override { return {}; }
    QString singboxPath() const override { return {}; }
    bool isSingboxAvailable() const override { return true; }

private:
    int* m_disposals;
};

// Builds a fixed server in which only the id varies, so the tests can tell nodes apart by id.
Server node(qint64 id) {
    return Server::fromJson(Json{{"id", id},
                                 {"name", "节点"},
                                 {"type", "ss"},
                                 {"host", "192.0.2.1"},
                                 {"port", 8388},
                                 {"cipher", "aes-128-gcm"},
                                 {"password", "test-password"}});
}

class TunnelProvidersTest : public ::testing::Test {
protected:
    std::unique_ptr<AppContainer> makeContainer(TunnelServiceFactory factory) {
        return std::make_unique<AppContainer>(nullptr, nullptr, nullptr, m_memory.preferences,
                                              false, m_memory.platform, std::move(factory));
    }

    MemoryPlatform m_memory = makeMemoryPlatform();
    int m_created = 0;
    int m_disposals = 0;
    // Captures this so that the creation count and the disposal counter both live in the fixture.
    TunnelServiceFactory m_factory = [this] {
        ++m_created;
        return std::make_unique<TunnelStandIn>(&m_disposals);
    };
};

TEST_F(TunnelProvidersTest, OneServiceMadeOnFirstUseAndDisposedWithTheContainer) {
    auto container = makeContainer(m_factory);
    EXPECT_EQ(m_created, 0) << "made only when first asked for";
    // Two calls return the same object, and only one creation happens.
    EXPECT_EQ(&container->tunnelServiceProvider(), &container->tunnelServiceProvider());
    EXPECT_EQ(m_created, 1);
    container.reset();
    EXPECT_EQ(m_disposals, 1);

    // A container whose service was never requested disposes of nothing.
    makeContainer(m_factory).reset();
    EXPECT_EQ(m_disposals, 1) << "nothing to dispose when the service was never made";
}

TEST_F(TunnelProvidersTest, StatusAndConnectedNodeFollowTheService) {
    const auto container = makeContainer(m_factory);
    auto& status = container->tunnelStatusProvider();
    auto& connected = container->connectedServerProvider();
    EXPECT_EQ(status.value(), TunnelStatus::disconnected);
    EXPECT_EQ(connected.value(), std::nullopt);

    auto& service = static_cast<TunnelStandIn&>(container->tunnelServiceProvider());
    int statusChanges = 0;
    // Counts only the changes of the status provider, not of the connected node.
    watchChanges(&status, &service, [&] { ++statusChanges; });
    service.become(TunnelStatus::connecting, std::nullopt);
    service.become(TunnelStatus::connected, node(7));
    EXPECT_EQ(status.value(), TunnelStatus::connected);
    ASSERT_TRUE(connected.value());
    EXPECT_EQ(connected.value()->id(), 7);

    service.become(TunnelStatus::connected, node(8));
    // Connecting, then connected, gives two status changes; moving to node 8 while staying
    // connected adds none.
    EXPECT_EQ(statusChanges, 2) << "a node change alone is not a status change";
    EXPECT_EQ(connected.value()->id(), 8);
}

TEST_F(TunnelProvidersTest, WithoutAFactoryTheServiceIsUnavailable) {
    const auto container = makeContainer({});
    EXPECT_THROW(container->tunnelServiceProvider(), AppError);
    // Providers that do not need the service still work without a factory; no server is selected.
    EXPECT_FALSE(container->selectedServerProvider().value());
}

}  // namespace
}  // namespace veyra
