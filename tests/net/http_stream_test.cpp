/*
 * Tests HttpClient::streamLines, whose HttpLineStream emits opened when the response starts, line
 * for each complete line, then finished or failed. StreamLog records all four signals, and tests
 * wait with QTest::qWaitFor because the stream advances only on the event loop. Cases cover lines
 * split across chunks, deleting the stream inside its own signal, silent abort, an error status,
 * the 64 KiB line cap and an unreachable host.
 */
#include "http_test_fixture.h"
#include "support/silent_tcp_server.h"

#include <QTest>

namespace veyra {
namespace {

// Everything a stream reported, in order.
struct StreamLog {
    explicit StreamLog(HttpLineStream& stream) {
        QObject::connect(&stream, &HttpLineStream::opened, &stream, [this] { ++opened; });
        QObject::connect(&stream, &HttpLineStream::line, &stream,
                         [this](const QByteArray& text) { lines << text; });
        QObject::connect(&stream, &HttpLineStream::finished, &stream, [this] { finished = true; });
        QObject::connect(&stream, &HttpLineStream::failed, &stream,
                         [this](const HttpError& e) { error.emplace(e); });
    }
    // True once either terminal signal has fired; an abort must leave it false.
    bool ended() const { return finished || error.has_value(); }

    int opened = 0;
    QList<QByteArray> lines;
    bool finished = false;
    std::optional<HttpError> error;
};

class HttpStreamTest : public ::testing::Test {
protected:
    HttpRequest streamRequest(const QString& path) {
        HttpRequest request;
        request.url = m_server.url(path);
        return request;
    }

    LoopbackHttpsServer m_server;
    HttpClient m_client{trustingOptions()};
};

// Chunks split records mid-token, and the third holds "\r\n" then "\n". The expected lines show
// "\r\n" stripped as one break, an empty line kept for the bare "\n", and the unterminated "tail"
// delivered as a last line when the body ends.
TEST_F(HttpStreamTest, YieldsWholeLinesHoweverTheChunksFall) {
    ScriptedResponse feed = ScriptedResponse::stream({{0ms, "{\"up\":1,"},
                                                      {30ms, "\"down\":2}\n{\"up\""},
                                                      {30ms, ":3}\r\n\n{\"up\":4}\n"},
                                                      {30ms, "tail"}});
    feed.keepOpen = false;  // ends after the last chunk, without a final line break
    m_server.route("GET", QStringLiteral("/traffic"), feed);

    auto stream = m_client.streamLines(streamRequest(QStringLiteral("/traffic")));
    StreamLog log(*stream);

    ASSERT_TRUE(QTest::qWaitFor([&] { return log.ended(); }, 10000));
    EXPECT_EQ(log.opened, 1);
    EXPECT_EQ(log.lines,
              (QList<QByteArray>{"{\"up\":1,\"down\":2}", "{\"up\":3}", "", "{\"up\":4}", "tail"}));
    EXPECT_TRUE(log.finished);
    EXPECT_FALSE(log.error);
}

// Forty lines come 50 ms apart; the slot resets the owning pointer on the second line, deleting
// the stream inside its own line signal. During the 300 ms wait about six more ticks arrive, and
// the count must stay at 2.
TEST_F(HttpStreamTest, DeletingAnEndlessStreamStopsIt) {
    QList<QPair<std::chrono::milliseconds, QByteArray>> ticks;
    for (int i = 0; i < 40; ++i) {
        ticks.append({50ms, "{\"up\":0,\"down\":0}\n"});
    }
    m_server.route("GET", QStringLiteral("/traffic"), ScriptedResponse::stream(ticks));

    auto stream = m_client.streamLines(streamRequest(QStringLiteral("/traffic")));
    int lines = 0;
    QObject::connect(stream.get(), &HttpLineStream::line, stream.get(), [&](const QByteArray&) {
        if (++lines == 2) {
            stream.reset();  // from inside its own signal
        }
    });

    ASSERT_TRUE(QTest::qWaitFor([&] { return !stream; }, 10000));
    QTest::qWait(300);  // further ticks must go nowhere
    EXPECT_EQ(lines, 2);
}

// After the first line arrives, abort() must stop the stream without finished or failed; 100 ms is
// allowed for any late signal.
TEST_F(HttpStreamTest, AbortEndsSilently) {
    m_server.route("GET", QStringLiteral("/traffic"),
                   ScriptedResponse::stream({{0ms, "{\"up\":1}\n"}}));
    auto stream = m_client.streamLines(streamRequest(QStringLiteral("/traffic")));
    StreamLog log(*stream);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !log.lines.isEmpty(); }, 10000));

    stream->abort();
    QTest::qWait(100);

    EXPECT_FALSE(log.ended());
}

// A 401 must not open the stream: failed carries a BadResponse with the parsed body, and neither
// opened nor line fires.
TEST_F(HttpStreamTest, ErrorStatusFailsWithTheResponse) {
    m_server.route("GET", QStringLiteral("/traffic"),
                   ScriptedResponse::json(401, R"({"message":"Unauthorized"})"));

    auto stream = m_client.streamLines(streamRequest(QStringLiteral("/traffic")));
    StreamLog log(*stream);

    ASSERT_TRUE(QTest::qWaitFor([&] { return log.ended(); }, 10000));
    ASSERT_TRUE(log.error);
    EXPECT_EQ(log.error->kind(), HttpError::Kind::BadResponse);
    ASSERT_TRUE(log.error->response());
    EXPECT_EQ(log.error->response()->status, 401);
    EXPECT_EQ(log.error->response()->json["message"], "Unauthorized");
    EXPECT_EQ(log.opened, 0);
    EXPECT_TRUE(log.lines.isEmpty());
}

// The client's default line cap (64 KiB), as the engine's traffic reader uses it.
struct LineCapCase {
    const char* name;
    QList<QByteArray> chunks;
    int status;
    QList<QByteArray> lines;  // reported before the end
    bool tooLarge;
};

// Prints only the name, so gtest output does not dump 64 KiB payloads.
void PrintTo(const LineCapCase& c, std::ostream* out) {
    *out << c.name;
}

class StreamLineCapTest : public ::testing::TestWithParam<LineCapCase> {};

// Chunks go out 10 ms apart. A tooLarge case must end with failed and responseTooLargeText(). In
// every other case all expected lines arrive and the open stream must still be running 200 ms
// later. The ASSERT pins the cap the cases were built around.
TEST_P(StreamLineCapTest, ALineLongerThanTheCapEndsTheStream) {
    const LineCapCase& c = GetParam();
    LoopbackHttpsServer server;
    QList<QPair<std::chrono::milliseconds, QByteArray>> chunks;
    for (const QByteArray& chunk : c.chunks) {
        chunks.append({10ms, chunk});
    }
    // Left open: only a count kept while reading can end a line that never ends.
    ScriptedResponse feed = ScriptedResponse::stream(chunks);
    feed.status = c.status;
    server.route("GET", QStringLiteral("/traffic"), feed);
    HttpClient client(trustingOptions());
    ASSERT_EQ(client.options().maxLineBytes, 64 * 1024);
    HttpRequest request;
    request.url = server.url(QStringLiteral("/traffic"));

    auto stream = client.streamLines(request);
    StreamLog log(*stream);

    if (c.tooLarge) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.ended(); }, 10000));
        ASSERT_TRUE(log.error);
        EXPECT_EQ(log.error->kind(), HttpError::Kind::BadResponse);
        EXPECT_EQ(log.error->message(), responseTooLargeText());
    } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.size() == c.lines.size(); }, 10000));
        QTest::qWait(200);
        EXPECT_FALSE(log.ended());
    }
    EXPECT_EQ(log.lines, c.lines);
}

// Exactly the cap, 65536 bytes of 'x', with no line break.
const QByteArray kCapLine(64 * 1024, 'x');

// A 65536-byte line plus its break is accepted, so the break does not count toward the cap. 65536
// bytes and then one more byte, never ended, fails at 65537. A 65537-byte line ended within one
// chunk fails after "a" is delivered. A 500 body over the cap fails as too large.
INSTANTIATE_TEST_SUITE_P(
    Lines, StreamLineCapTest,
    ::testing::Values(
        LineCapCase{"LineAtTheCap", {"a\n", kCapLine + "\n"}, 200, {"a", kCapLine}, false},
        LineCapCase{"UnendedLineOverTheCap", {"a\n", kCapLine, "x"}, 200, {"a"}, true},
        LineCapCase{"EndedLineOverTheCapInOneChunk", {"a\n" + kCapLine + "x\n"}, 200, {"a"}, true},
        LineCapCase{"ErrorBodyOverTheCap", {kCapLine, "x"}, 500, {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing listens on the port: failed reports ConnectionError and opened never fires; the 5 s
// connect limit stays inside the 10 s wait.
TEST(HttpStreamOpenTest, UnreachableEngineFailsToOpen) {
    HttpClientOptions options = trustingOptions();
    options.connectTimeout = 5s;
    HttpClient client(options);
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/traffic").arg(unusedLoopbackPort()));

    auto stream = client.streamLines(request);
    StreamLog log(*stream);

    ASSERT_TRUE(QTest::qWaitFor([&] { return log.ended(); }, 10000));
    ASSERT_TRUE(log.error);
    EXPECT_EQ(log.error->kind(), HttpError::Kind::ConnectionError);
    EXPECT_EQ(log.opened, 0);
}

}  // namespace
}  // namespace veyra
