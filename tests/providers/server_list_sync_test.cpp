/*
 * Tests `ServerListSync`, which watches a loaded server list and keeps the latency cell and the
 * selected-server cell in step with it. When a reload succeeds, latencies are cleared and the
 * selection is matched against the new list, moving to the new id of the same node or clearing
 * when no match is found. A failed reload leaves the latencies, the selection and `generation()`
 * unchanged. `resolveSelection` matches by name, type, host and port, never by id. The fixture's
 * loader returns whatever list the test put in `m_next` and fails when there is none.
 */
#include "providers/server_list_sync.h"

#include "support/coro_test.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

// A server built from JSON. Ids here are list positions, which change when the list is reordered.
Server node(qint64 id, const char* name, const char* host = "192.0.2.1", int port = 443,
            const char* type = "trojan") {
    return Server::fromJson(Json{{"id", id},
                                 {"name", name},
                                 {"type", type},
                                 {"host", host},
                                 {"port", port},
                                 {"password", "test-password"}});
}

// A node list whose next load answers what the test put in next (or fails).
class ServerListSyncTest : public ::testing::Test {
protected:
    // `m_sync` is declared after the three providers it is given, so they are already built when
    // it is constructed.
    ServerListSyncTest()
        : m_servers([this]() -> QCoro::Task<QList<Server>> {
            // With no next list the load throws, which stands for a failed download.
            if (!m_next) {
                throw AppError(QStringLiteral("订阅下载失败"));
            }
            co_return *m_next;
        })
        , m_sync(m_servers, m_latencies, m_selected) {}

    // Invalidates, then waits for the new load to finish. A load error is swallowed so tests can
    // check what a failure leaves behind.
    void load(std::optional<QList<Server>> next) {
        m_next = std::move(next);
        m_servers.invalidate();
        try {
            await(m_servers.future());
        } catch (const AppError&) {
        }
    }

    std::optional<QList<Server>> m_next;
    FutureValue<QList<Server>> m_servers;
    StateCell<ServerLatencies> m_latencies;
    StateCell<std::optional<Server>> m_selected;
    ServerListSync m_sync;
};

TEST_F(ServerListSyncTest, ANewListClearsLatenciesAndFollowsTheSelectedNodeToItsNewId) {
    load(QList<Server>{node(0, "香港 01"), node(1, "日本 01", "192.0.2.2")});
    m_selected.set(node(1, "日本 01", "192.0.2.2"));
    m_latencies.set({{0, 40}, {1, std::nullopt}});

    // The panel put a new node first: the same Japanese node is now at position 2.
    load(QList<Server>{node(0, "美国 01", "192.0.2.9"), node(1, "香港 01"),
                       node(2, "日本 01", "192.0.2.2")});
    // The new list cleared the latencies, even for nodes that still exist.
    EXPECT_TRUE(m_latencies.value().isEmpty());
    ASSERT_TRUE(m_selected.value());
    // The selected node moved from id 1 to id 2, where the same name, type, host and port now
    // stand.
    EXPECT_EQ(m_selected.value()->id(), 2);
    EXPECT_EQ(m_selected.value()->name(), QStringLiteral("日本 01"));
}

TEST_F(ServerListSyncTest, TheSelectionIsClearedWhenItsNodeIsGone) {
    load(QList<Server>{node(0, "香港 01"), node(1, "日本 01", "192.0.2.2")});
    m_selected.set(node(1, "日本 01", "192.0.2.2"));
    // Same name, another port: another node.
    load(QList<Server>{node(0, "香港 01"), node(1, "日本 01", "192.0.2.2", 8443)});
    // No node matches on all four fields any more, so the selection is cleared.
    EXPECT_FALSE(m_selected.value());
}

TEST_F(ServerListSyncTest, AFailedReloadKeepsLatenciesAndSelection) {
    load(QList<Server>{node(0, "香港 01"), node(1, "日本 01", "192.0.2.2")});
    m_selected.set(node(1, "日本 01", "192.0.2.2"));
    m_latencies.set({{1, 80}});
    const quint64 generation = m_sync.generation();

    load(std::nullopt);
    EXPECT_EQ(m_latencies.value(), (ServerLatencies{{1, 80}}));
    EXPECT_EQ(m_selected.value(), node(1, "日本 01", "192.0.2.2"));
    // A failed load changes nothing, not even the generation.
    EXPECT_EQ(m_sync.generation(), generation);
}

TEST(ResolveSelection, MatchesByNameTypeHostAndPort) {
    const QList<Server> list{node(0, "A"), node(1, "A", "192.0.2.1", 443, "vmess"),
                             node(2, "A", "192.0.2.7"), node(3, "A", "192.0.2.1", 80),
                             node(4, "B")};
    // The query asks for id 9, which does not exist, so only the other fields decide. Of the "A"
    // nodes, only id 1 matches vmess with the same host and port; id 0 differs in type.
    EXPECT_EQ(resolveSelection(node(9, "A", "192.0.2.1", 443, "vmess"), list)->id(), 1);
    EXPECT_EQ(resolveSelection(node(9, "B"), list)->id(), 4);
    EXPECT_FALSE(resolveSelection(node(9, "C"), list));
    // With no selection there is nothing to match.
    EXPECT_FALSE(resolveSelection(std::nullopt, list));
}

}  // namespace
}  // namespace veyra
