/*
 * Tests the node latency probe and its ranking. rankProbedNodes returns at most the given number
 * of servers: nodes that answered come first in rising latency, then unanswered nodes fill the
 * remaining places. NodeProber::probeAll is run against a loopback listener, a refused port and
 * port zero, and gives one result per node.
 */
#include "services/tunnel/node_prober.h"
#include "platform/system/socket_tcp_connector.h"
#include "support/coro_test.h"
#include "support/silent_tcp_server.h"
#include "tunnel_fixture.h"

#include <QTcpServer>

#include <gtest/gtest.h>

namespace veyra {
namespace {

using std::chrono::milliseconds;

// Reduces servers to their ids so ranked lists compare as plain numbers.
QList<qint64> idsOf(const QList<Server>& servers) {
    QList<qint64> ids;
    for (const Server& server : servers) {
        ids.append(server.id());
    }
    return ids;
}

TEST(RankProbedNodes, PutsTheAnsweringNodesFirstAndFillsUpToEight) {
    // Twelve nodes; 4, 9 and 2 answered (in that speed order).
    QList<ProbedNode> probed;
    for (int id = 1; id <= 12; ++id) {
        std::optional<milliseconds> latency;
        if (id == 2)
            latency = milliseconds(90);
        if (id == 4)
            latency = milliseconds(10);
        if (id == 9)
            latency = milliseconds(40);
        probed.append({testNode(id, QStringLiteral("127.0.0.1"), 1), latency});
    }
    const QList<Server> ranked = rankProbedNodes(probed, 8);
    ASSERT_EQ(ranked.size(), 8);
    EXPECT_EQ(idsOf(ranked).mid(0, 3), (QList<qint64>{4, 9, 2}));
    // After the three answering nodes only unanswered ones remain; their relative order is not
    // pinned here.
    for (qsizetype i = 3; i < ranked.size(); ++i) {
        EXPECT_FALSE(QList<qint64>({2, 4, 9}).contains(ranked[i].id()));
    }
}

TEST(RankProbedNodes, KeepsAllWhenFewerThanTheLimit) {
    const QList<ProbedNode> probed = {
        {testNode(1, QStringLiteral("a"), 1), std::nullopt},
        {testNode(2, QStringLiteral("b"), 1), milliseconds(5)},
    };
    // Two nodes under a limit of eight are both kept, with answering node 2 ahead of silent node
    // 1.
    EXPECT_EQ(idsOf(rankProbedNodes(probed, 8)), (QList<qint64>{2, 1}));
}

TEST(NodeProber, MeasuresAcceptingNodesAndGivesUpOnTheRest) {
    QTcpServer accepting;
    ASSERT_TRUE(accepting.listen(QHostAddress::LocalHost));
    const QList<Server> nodes = {
        testNode(1, QStringLiteral("127.0.0.1"), unusedLoopbackPort()),  // refused
        testNode(2, QStringLiteral("127.0.0.1"), accepting.serverPort()),
        testNode(3, QStringLiteral("127.0.0.1"), 0),  // no port: never tried
    };
    const NodeProber prober(std::make_shared<SocketTcpConnector>(), milliseconds(3000));
    const QList<ProbedNode> probed = await(prober.probeAll(nodes));
    ASSERT_EQ(probed.size(), 3);
    EXPECT_EQ(probed[0].server.id(), 1);
    // The refused node and the port-zero node both end without a latency; only the node with a
    // listener is measured.
    EXPECT_FALSE(probed[0].latency.has_value());
    EXPECT_TRUE(probed[1].latency.has_value());
    EXPECT_FALSE(probed[2].latency.has_value());
}

}  // namespace
}  // namespace veyra
