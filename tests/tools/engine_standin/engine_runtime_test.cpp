// The running stand-in as the client meets it: start lines, the mixed inbound, the control
// interface.
#include "engine_documents.h"
#include "loopback_peers.h"
#include "standin_process.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace veyra::test {
namespace {

// Same value as the secret in the document frame. Without it, the control interface answers 401.
const QByteArray kSecret = "0123456789abcdef0123456789abcdef";

// A running stand-in on a document, with its mixed and control ports read from its log.
class RunningStandin : public ::testing::Test {
protected:
    // Waiting for the started line first means the mixed-inbound and control lines, which come
    // before it, are already printed when the ports are read. A failed ASSERT here ends only this
    // helper, not the calling test.
    void startWith(const QJsonObject& document) {
        m_engine.start(EngineDocuments::text(document));
        // On failure, prints every line seen so far.
        ASSERT_FALSE(m_engine.waitForLine(QStringLiteral("sing-box started")).isEmpty())
            << m_engine.lines().join(u'\n').toStdString();
        m_mixedPort = m_engine.portFromLine(QStringLiteral("tcp server started at"));
        m_controlPort = m_engine.portFromLine(QStringLiteral("restful api listening at"));
        // The frame asks for port 0, so a zero here means no real port was read from the log.
        ASSERT_NE(m_mixedPort, 0);
        ASSERT_NE(m_controlPort, 0);
    }

    // Uses EXPECT, so a non-200 answer is recorded as a failure but its body is still parsed. A
    // body that is not JSON gives an empty object.
    QJsonObject proxyState(const QByteArray& name) {
        const HttpAnswer answer = controlGet(m_controlPort, "/proxies/" + name, kSecret);
        EXPECT_EQ(answer.status, 200);
        return QJsonDocument::fromJson(answer.body).object();
    }

    StandinProcess m_engine;
    quint16 m_mixedPort = 0;
    quint16 m_controlPort = 0;
};

TEST_F(RunningStandin, PrintsItsStartLinesInTheEngineOrderAndLayout) {
    QJsonObject document = EngineDocuments::singleNode();
    // Puts a tun inbound before the original mixed inbound, so the start lines must follow inbound
    // order.
    setAt(document, QStringLiteral("inbounds"),
          QJsonArray{
              QJsonObject{{QStringLiteral("type"), QStringLiteral("tun")},
                          {QStringLiteral("tag"), QStringLiteral("tun-in")},
                          {QStringLiteral("address"), QJsonArray{QStringLiteral("172.19.0.1/30")}}},
              document.value(QStringLiteral("inbounds")).toArray().at(0)});
    startWith(document);

    const QStringList lines = m_engine.lines();
    // The four lines are tun, mixed, control interface and started, in that order.
    ASSERT_EQ(lines.size(), 4) << lines.join(u'\n').toStdString();
    // "log.timestamp": true gives the timestamped layout.
    static const QRegularExpression kInfoLine(
        QStringLiteral("^[+-]\\d{4} \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} INFO (.*)$"));
    // The started line is matched only up to its opening parenthesis, since the rest is not fixed.
    const QStringList expected = {
        QStringLiteral("inbound/tun[tun-in]: started at tun0"),
        QStringLiteral("inbound/mixed[mixed-in]: tcp server started at 127.0.0.1:") +
            QString::number(m_mixedPort),
        QStringLiteral("clash-api: restful api listening at 127.0.0.1:") +
            QString::number(m_controlPort),
        QStringLiteral("sing-box started ("),
    };
    // Each line must fit the timestamped layout (zone offset, date, time, INFO). Its captured
    // message must then start with the expected text.
    for (int i = 0; i < expected.size(); ++i) {
        const auto match = kInfoLine.match(lines.at(i));
        ASSERT_TRUE(match.hasMatch()) << lines.at(i).toStdString();
        EXPECT_TRUE(match.captured(1).startsWith(expected.at(i))) << lines.at(i).toStdString();
    }
}

TEST_F(RunningStandin, LevelWordsCarryColourCodesAndTheShortLayoutWithoutTimestamps) {
    QJsonObject document = EngineDocuments::singleNode();
    // With timestamps off, the raw line carries the level word wrapped in a cyan colour escape,
    // followed by a bracketed four-digit field.
    setAt(document, QStringLiteral("log/timestamp"), false);
    m_engine.start(EngineDocuments::text(document));
    ASSERT_FALSE(m_engine.waitForLine(QStringLiteral("sing-box started")).isEmpty());
    EXPECT_TRUE(m_engine.rawLines().last().startsWith(
        QStringLiteral("\x1b[36mINFO\x1b[0m[0000] sing-box started (")))
        << m_engine.rawLines().last().toStdString();
}

// Both protocols go through the same mixed port to one echo server. The payload is 24 bytes
// repeated 100 times, which is 2400 bytes that must come back unchanged.
TEST_F(RunningStandin, RelaysHttpConnectAndSocks5ToTheirTargets) {
    startWith(EngineDocuments::singleNode());
    EchoServer echo;
    for (const bool socks : {false, true}) {
        SCOPED_TRACE(socks ? "SOCKS5" : "HTTP CONNECT");
        std::unique_ptr<QTcpSocket> tunnel = socks ? connectThroughSocks5(m_mixedPort, echo.port())
                                                   : connectThroughHttp(m_mixedPort, echo.port());
        ASSERT_TRUE(tunnel);
        const QByteArray payload = QByteArray("ping through the tunnel ").repeated(100);
        tunnel->write(payload);
        EXPECT_EQ(readExactly(*tunnel, payload.size()), payload);
    }
}

TEST_F(RunningStandin, RefusedTargetsAreReportedInEachProtocol) {
    startWith(EngineDocuments::singleNode());
    // The probe in unusedPort is closed on return, so nothing listens there. Each helper turns the
    // proxy's failure reply into null.
    const quint16 closedPort = unusedPort();
    EXPECT_FALSE(connectThroughHttp(m_mixedPort, closedPort));
    EXPECT_FALSE(connectThroughSocks5(m_mixedPort, closedPort));
}

TEST_F(RunningStandin, ForwardsPlainHttpRequests) {
    startWith(EngineDocuments::singleNode());
    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress::LocalHost, m_mixedPort);
    // A plain absolute-URI GET through the mixed inbound targets the control interface itself. The
    // Authorization header must pass through the proxy to get a 200.
    const QByteArray target = "127.0.0.1:" + QByteArray::number(m_controlPort);
    socket->write("GET http://" + target + "/proxies/proxy HTTP/1.1\r\nHost: " + target +
                  "\r\nAuthorization: Bearer " + kSecret +
                  "\r\nProxy-Connection: keep-alive\r\n\r\n");
    QByteArray received;
    // Waits for the name field rather than for the connection to close, since keep-alive leaves
    // the socket open.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            received += socket->readAll();
            return received.contains("\"name\":\"proxy\"");
        },
        20000));
    EXPECT_TRUE(received.startsWith("HTTP/1.1 200 OK")) << received.toStdString();
}

TEST_F(RunningStandin, ControlInterfaceNeedsTheSecret) {
    startWith(EngineDocuments::singleNode());
    // No header and a wrong secret both give 401. The right secret with an unknown name gives 404.
    EXPECT_EQ(controlGet(m_controlPort, "/traffic", {}).status, 401);
    EXPECT_EQ(controlGet(m_controlPort, "/proxies/proxy", "wrong").status, 401);
    EXPECT_EQ(controlGet(m_controlPort, "/proxies/nowhere", kSecret).status, 404);
}

TEST_F(RunningStandin, TrafficLinesAddUpToTheRelayedBytes) {
    startWith(EngineDocuments::singleNode());
    QTcpSocket stream;
    stream.connectToHost(QHostAddress::LocalHost, m_controlPort);
    // HTTP/1.1 keeps the stream open. Lines of the form {"up":n,"down":n} arrive in chunked
    // encoding.
    stream.write("GET /traffic HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + kSecret +
                 "\r\n\r\n");
    QByteArray received;
    // One quiet line first, so the relay below falls into later seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            received += stream.readAll();
            // "}\n" marks the end of the first complete line.
            return received.contains("}\n");
        },
        20000));
    ASSERT_TRUE(received.startsWith("HTTP/1.1 200 OK")) << received.toStdString();
    EXPECT_TRUE(received.contains("Transfer-Encoding: chunked"));

    EchoServer echo;
    std::unique_ptr<QTcpSocket> tunnel = connectThroughHttp(m_mixedPort, echo.port());
    ASSERT_TRUE(tunnel);
    // 3000 bytes go up and come back down. The exact totals below mean the CONNECT request and
    // reply are not counted, only the relayed payload.
    const QByteArray payload(3000, 'x');
    tunnel->write(payload);
    ASSERT_EQ(readExactly(*tunnel, payload.size()), payload);

    static const QRegularExpression kLine(QStringLiteral("\\{\"up\":(\\d+),\"down\":(\\d+)\\}\\n"));
    qint64 up = 0;
    qint64 down = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            received += stream.readAll();
            // Sums are recomputed from all received text on each poll. The regex needs the
            // trailing newline, so a line cut across reads is counted only once it is complete,
            // and chunk-size lines are skipped.
            up = down = 0;
            for (auto lines = kLine.globalMatch(QString::fromLatin1(received)); lines.hasNext();) {
                const auto line = lines.next();
                up += line.captured(1).toLongLong();
                down += line.captured(2).toLongLong();
            }
            // Stops at ≥ so that an overshoot shows up in the EXPECT_EQ below instead of as a
            // time-out.
            return up >= payload.size() && down >= payload.size();
        },
        20000));
    EXPECT_EQ(up, payload.size());
    EXPECT_EQ(down, payload.size());
}

TEST_F(RunningStandin, SyntheticTrafficRisesAndFallsBelowTheAskedRates) {
    // Asks for 1000 up and 20000 down. The expected first three lines are 1.0, 0.7 and 0.85 times
    // those rates.
    m_engine.setEnvironment(QStringLiteral("VEYRA_STANDIN_FAULT"),
                            QStringLiteral("traffic=1000:20000"));
    startWith(EngineDocuments::singleNode());
    QTcpSocket stream;
    stream.connectToHost(QHostAddress::LocalHost, m_controlPort);
    stream.write("GET /traffic HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + kSecret +
                 "\r\n\r\n");
    static const QRegularExpression kLine(QStringLiteral("\\{\"up\":(\\d+),\"down\":(\\d+)\\}\\n"));
    QByteArray received;
    QList<QPair<qint64, qint64>> rates;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            received += stream.readAll();
            rates.clear();
            for (auto lines = kLine.globalMatch(QString::fromLatin1(received)); lines.hasNext();) {
                const auto line = lines.next();
                rates.append({line.captured(1).toLongLong(), line.captured(2).toLongLong()});
            }
            // Later lines are ignored by the mid(0, 3) below.
            return rates.size() >= 3;
        },
        20000));
    EXPECT_EQ(rates.mid(0, 3),
              (QList<QPair<qint64, qint64>>{{1000, 20000}, {700, 14000}, {850, 17000}}));
}

TEST_F(RunningStandin, GroupReportsTheFirstMemberWhoseServerAccepts) {
    QTcpServer acceptingNode;
    ASSERT_TRUE(acceptingNode.listen(QHostAddress::LocalHost, 0));
    // node-0 points at a closed port and node-1 at a listening server. The kernel completes
    // node-1's connection even though nothing is taken from the queue.
    startWith(EngineDocuments::autoSelect(unusedPort(), acceptingNode.serverPort()));

    QJsonObject state;
    // Polls because the group's choice may not be made yet when the started line appears.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            state = proxyState("proxy");
            return !state.value(QStringLiteral("now")).toString().isEmpty();
        },
        20000));
    EXPECT_EQ(state.value(QStringLiteral("now")).toString(), QStringLiteral("node-1"));
    EXPECT_EQ(state.value(QStringLiteral("type")).toString(), QStringLiteral("URLTest"));
    // "all" lists the members in document order.
    EXPECT_EQ(state.value(QStringLiteral("all")).toArray(),
              (QJsonArray{QStringLiteral("node-0"), QStringLiteral("node-1")}));
    // A member is no group: it has no choice of its own.
    EXPECT_FALSE(proxyState("node-0").contains(QStringLiteral("now")));
}

// A plain outbound reports its type in capitals and has no "now" field.
TEST_F(RunningStandin, SingleOutboundAnswersWithItsOwnName) {
    startWith(EngineDocuments::singleNode());
    const QJsonObject state = proxyState("proxy");
    EXPECT_EQ(state.value(QStringLiteral("name")).toString(), QStringLiteral("proxy"));
    EXPECT_EQ(state.value(QStringLiteral("type")).toString(), QStringLiteral("VLESS"));
    EXPECT_FALSE(state.contains(QStringLiteral("now")));
}

TEST_F(RunningStandin, BusyMixedPortIsAStartFailure) {
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    QJsonObject document = EngineDocuments::singleNode();
    // The occupant holds the port that inbound 0 is told to listen on, so the start fails with
    // exit code 1.
    setAt(document, QStringLiteral("inbounds/0/listen_port"), occupant.serverPort());
    EXPECT_EQ(m_engine.runToEnd(EngineDocuments::text(document)), 1);
    ASSERT_FALSE(m_engine.lines().isEmpty());
    // The fatal line uses the short bracket layout, not the timestamped one.
    EXPECT_TRUE(m_engine.lines().last().startsWith(
        QStringLiteral("FATAL[0000] start service: start inbound/mixed[mixed-in]: listen tcp")));
}

}  // namespace
}  // namespace veyra::test
