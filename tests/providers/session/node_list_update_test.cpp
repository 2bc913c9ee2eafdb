/*
 * Tests what happens when a new server list arrives through invalidate() on serversProvider.
 * Latencies measured against the old list are dropped, and the selected node is chosen again in
 * the new list. SetUp signs in once, builds a container and loads at least four servers, so index
 * 3 exists.
 */
#include "support/session/session_fixture.h"

#include "providers/app_container.h"
#include "providers/node_actions.h"
#include "support/coro_test.h"

namespace veyra {
namespace {

using std::chrono::milliseconds;

class NodeListUpdateTest : public SessionTest {
protected:
    void SetUp() override {
        signInOnce();
        m_container = makeContainer();
        m_servers = await(m_container->serversProvider().future());
        ASSERT_GT(m_servers.size(), 3);
    }

    std::unique_ptr<AppContainer> m_container;
    QList<Server> m_servers;
};

TEST_F(NodeListUpdateTest, ANewListClearsLatenciesAndReselectsTheSameNode) {
    const Server chosen = m_servers.at(3);
    // The test chooses a selection and latency entries by hand, so it can tell whether the reload
    // reset them.
    m_container->selectedServerProvider().set(chosen);
    m_container->serverLatenciesProvider().set({{0, 20}, {3, std::nullopt}});

    m_container->serversProvider().invalidate();
    const QList<Server> fresh = await(m_container->serversProvider().future());
    EXPECT_TRUE(m_container->serverLatenciesProvider().value().isEmpty());
    const auto& selected = m_container->selectedServerProvider().value();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->name(), chosen.name());
    EXPECT_EQ(selected->host(), chosen.host());
    EXPECT_EQ(selected->port(), chosen.port());
    // The new selection matches the old one by name, host and port, and is an element of the
    // freshly loaded list.
    EXPECT_TRUE(fresh.contains(*selected));
}

TEST_F(NodeListUpdateTest, LatenciesMeasuredOnTheOldListAreDropped) {
    // Every node answers, but only after 1500 ms, so the latency test is still running when the
    // list is replaced.
    for (const Server& server : m_servers) {
        m_platform.tcpConnector->setReachable(server.host(), static_cast<quint16>(server.port()),
                                              milliseconds(1500));
    }
    QList<qint64> heard;
    QCoro::Task<> test = runLatencyTest(
        *m_container, m_servers,
        [&heard](const Server& server, std::optional<int>) { heard.append(server.id()); });
    m_container->serversProvider().invalidate();
    await(m_container->serversProvider().future());
    // Results that arrive after the reload still reach the callback, once per node, but none of
    // them is stored in the latency map.
    await(std::move(test));
    EXPECT_EQ(heard.size(), m_servers.size()) << "the caller still hears every node";
    EXPECT_TRUE(m_container->serverLatenciesProvider().value().isEmpty())
        << "ids of the old list would name other nodes of the new one";
}

}  // namespace
}  // namespace veyra
