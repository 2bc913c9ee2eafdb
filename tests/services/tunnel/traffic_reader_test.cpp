/*
 * Tests TrafficReader, which follows a streamed HTTP endpoint that sends newline-separated JSON
 * samples. parseLine turns one line into up and down counts. The stream tests use a plain-HTTP
 * loopback server to check the reader's behaviour. start sends the given Authorization header,
 * sampled is emitted for each valid line, and blank or invalid lines are skipped. interrupted
 * fires when the server ends the stream, openFailed fires instead for an error status, and stop
 * ends an endless stream without reporting an interruption.
 */
#include "services/tunnel/traffic_reader.h"
#include "support/coro_test.h"
#include "support/loopback_https_server.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace veyra {
namespace {

using namespace std::chrono_literals;

// The largest qint64, which is the value expected for counts past the 64-bit range.
constexpr qint64 kTop = std::numeric_limits<qint64>::max();

struct LineCase {
    const char* line;
    std::optional<std::pair<qint64, qint64>> sample;
};

// Missing or non-numeric fields read as zero, and fractions are truncated (1.9 gives 1, 2.2 gives
// 2). Negative values become zero and oversize values saturate. Only a line that fails to parse,
// including one spelling 1e400, yields no sample.
TEST(TrafficReader, ParsesSampleLines) {
    const LineCase cases[] = {
        {R"({"up":12,"down":3456})", std::pair<qint64, qint64>{12, 3456}},
        {R"({"down":7})", std::pair<qint64, qint64>{0, 7}},
        {R"({"up":1.9,"down":2.2})", std::pair<qint64, qint64>{1, 2}},
        {R"({"up":"5","down":null})", std::pair<qint64, qint64>{0, 0}},
        {R"({"up":8589934592,"down":0})", std::pair<qint64, qint64>{8589934592, 0}},
        // Past the 64-bit range, as an integer or a double: the top of the range.
        {R"({"up":18446744073709551615,"down":1e300})", std::pair<qint64, qint64>{kTop, kTop}},
        // Below zero, however far: nothing.
        {R"({"up":-5,"down":-1e300})", std::pair<qint64, qint64>{0, 0}},
        // Infinity has no JSON form; its spelling is not a sample at all.
        {R"({"up":1e400,"down":0})", std::nullopt},
        {R"([1,2])", std::nullopt},
        {R"({"up":1)", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const LineCase& c : cases) {
        const auto sample = TrafficReader::parseLine(QByteArray(c.line));
        // The ASSERT ends the test at the first presence mismatch, so the dereference below never
        // reaches an empty optional.
        ASSERT_EQ(sample.has_value(), c.sample.has_value()) << c.line;
        if (sample) {
            EXPECT_EQ(sample->up, c.sample->first) << c.line;
            EXPECT_EQ(sample->down, c.sample->second) << c.line;
        }
    }
}

TEST(TrafficReader, FollowsTheStreamWithTheSecretAndReportsItsEnd) {
    LoopbackHttpsServer engine(LoopbackHttpsServer::Tls::Off);
    // Three chunks arrive 10 ms apart. The middle one carries only blanks and garbage, so exactly
    // two samples are expected.
    ScriptedResponse stream = ScriptedResponse::stream({
        {0ms, QByteArray("{\"up\":1,\"down\":2}\n")},
        {10ms, QByteArray("\n   \ngarbage\n")},
        {10ms, QByteArray("{\"up\":3,\"down\":4}\n")},
    });
    // The server closes once the script is done, and that close is what the reader must report as
    // interrupted.
    stream.keepOpen = false;
    engine.route("GET", QStringLiteral("/traffic"), stream);
    TrafficReader reader;
    QSignalSpy samples(&reader, &TrafficReader::sampled);
    QSignalSpy interrupted(&reader, &TrafficReader::interrupted);

    reader.start(engine.url(QStringLiteral("/traffic")), "Bearer s3cret", 5000ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return interrupted.count() == 1; }, 10000));
    ASSERT_EQ(samples.count(), 2);
    // Each sample arrives as two qint64 signal arguments, up first and then down.
    EXPECT_EQ(samples[1], (QVariantList{qint64(3), qint64(4)}));
    // A single recorded request shows that no second request had been made by the time the stream
    // ended.
    ASSERT_EQ(engine.requests().size(), 1);
    EXPECT_EQ(engine.requests()[0].header("Authorization"), QByteArray("Bearer s3cret"));
}

TEST(TrafficReader, ReportsAStreamThatCannotBeOpened) {
    LoopbackHttpsServer engine(LoopbackHttpsServer::Tls::Off);
    engine.route("GET", QStringLiteral("/traffic"),
                 ScriptedResponse::json(401, QByteArray(R"({"message":"Unauthorized"})")));
    TrafficReader reader;
    QSignalSpy failed(&reader, &TrafficReader::openFailed);
    QSignalSpy interrupted(&reader, &TrafficReader::interrupted);
    reader.start(engine.url(QStringLiteral("/traffic")), "Bearer wrong", 5000ms);
    // A 401 reply counts as a failed open, not as an interruption of a running stream.
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.count() == 1; }, 10000));
    EXPECT_EQ(interrupted.count(), 0);
}

TEST(TrafficReader, StopEndsAnEndlessStreamSilently) {
    LoopbackHttpsServer engine(LoopbackHttpsServer::Tls::Off);
    engine.route("GET", QStringLiteral("/traffic"),
                 ScriptedResponse::stream({{0ms, QByteArray("{\"up\":1,\"down\":1}\n")}}));
    TrafficReader reader;
    QSignalSpy samples(&reader, &TrafficReader::sampled);
    QSignalSpy interrupted(&reader, &TrafficReader::interrupted);
    reader.start(engine.url(QStringLiteral("/traffic")), "Bearer x", 5000ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return samples.count() == 1; }, 10000));
    // stop is called while the server still holds the stream open.
    reader.stop();
    EXPECT_FALSE(reader.isRunning());
    // Leaves time for a late interrupted signal to arrive before checking that none did.
    QTest::qWait(100);
    EXPECT_EQ(interrupted.count(), 0);
}

}  // namespace
}  // namespace veyra
