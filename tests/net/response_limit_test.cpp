/*
 * Tests the response size cap maxResponseBytes, set on the client and optionally replaced per
 * request. bodyOf builds a body with a declared length or as 1000-byte chunks whose total shows
 * only as they arrive. The parameterized cases check both forms at the cap and one byte over.
 * Other tests cover a body that never ends, per-request caps in both directions, and an error
 * status whose body exceeds the cap. Each rejection is BadResponse with responseTooLargeText() and
 * no response attached.
 */
#include "http_test_fixture.h"

#include <QElapsedTimer>

namespace veyra {
namespace {

// 4096 bytes; with 1000-byte chunks a body at the cap is four full chunks plus one of 96.
constexpr qint64 kCap = 4096;

// size bytes of "x": with a declared length, or in chunks without one (the size shows only as
// it arrives).
ScriptedResponse bodyOf(qint64 size, bool chunked) {
    const QByteArray body(size, 'x');
    if (!chunked) {
        return ScriptedResponse::text(200, body);
    }
    ScriptedResponse response = ScriptedResponse::text(200, {});
    // The last chunk may be short: for 4097 bytes, at runs 0, 1000, 2000, 3000, 4000, giving four
    // 1000-byte chunks and one of 97.
    for (qint64 at = 0; at < size; at += 1000) {
        response.chunks.append({0ms, body.mid(at, 1000)});
    }
    return response;
}

struct LimitCase {
    const char* name;
    qint64 size;
    bool chunked;
    bool accepted;
};

void PrintTo(const LimitCase& c, std::ostream* out) {
    *out << c.name;
}

class ResponseLimitTest : public ::testing::TestWithParam<LimitCase> {};

// Reads as Bytes so no parsing can fail first; a rejected case must report the size error and
// attach no response.
TEST_P(ResponseLimitTest, BodiesPastTheClientsCapFailAsTooLarge) {
    const LimitCase& c = GetParam();
    LoopbackHttpsServer server;
    server.route("GET", QStringLiteral("/body"), bodyOf(c.size, c.chunked));
    HttpClientOptions options = trustingOptions();
    options.maxResponseBytes = kCap;
    HttpClient client(options);
    const QUrl url = server.url(QStringLiteral("/body"));

    if (c.accepted) {
        EXPECT_EQ(await(client.get(url, ResponseType::Bytes)).bodyBytes.size(), c.size);
        return;
    }
    const auto error = expectThrows<HttpError>(client.get(url, ResponseType::Bytes));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::BadResponse);
    EXPECT_EQ(error->message(), responseTooLargeText());
    EXPECT_FALSE(error->response());
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResponseLimitTest,
                         ::testing::Values(LimitCase{"DeclaredAtTheCap", kCap, false, true},
                                           LimitCase{"DeclaredOneOver", kCap + 1, false, false},
                                           LimitCase{"ChunkedAtTheCap", kCap, true, true},
                                           LimitCase{"ChunkedOneOver", kCap + 1, true, false},
                                           LimitCase{"ChunkedFarOver", 100 * kCap, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sends 8192 bytes in chunks and then keeps the connection open; the only other exit is the 20 s
// receive limit, so finishing under 10 s shows reading stopped once the count passed 4096.
TEST(ResponseLimit, ABodyThatNeverEndsIsAbandonedOnceItPassesTheCap) {
    // Past the cap, then silence with the connection open: only a count kept while reading
    // ends this before the receive limit.
    LoopbackHttpsServer server;
    ScriptedResponse endless = bodyOf(2 * kCap, true);
    endless.keepOpen = true;
    server.route("GET", QStringLiteral("/endless"), endless);
    HttpClientOptions options = trustingOptions();
    options.maxResponseBytes = kCap;
    options.receiveTimeout = 20s;
    HttpClient client(options);
    QElapsedTimer clock;
    clock.start();

    const auto error = expectThrows<HttpError>(client.get(server.url(QStringLiteral("/endless"))));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::BadResponse);
    EXPECT_EQ(error->message(), responseTooLargeText());
    EXPECT_LT(clock.elapsed(), 10000);
}

// A 12288-byte chunked body: a request cap of 16384 lets it through a client capped at 4096, and a
// request cap of 4096 rejects it on a client whose cap is 0.
TEST(ResponseLimit, ARequestsCapOverridesTheClients) {
    LoopbackHttpsServer server;
    server.route("GET", QStringLiteral("/body"), bodyOf(3 * kCap, true));
    const QUrl url = server.url(QStringLiteral("/body"));
    const struct {
        const char* name;
        qint64 clientCap;
        qint64 requestCap;
        bool accepted;
    } cases[] = {
        {"a larger cap for one request", kCap, 4 * kCap, true},
        {"a smaller cap for one request", 0, kCap, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClientOptions options = trustingOptions();
        options.maxResponseBytes = c.clientCap;
        HttpClient client(options);
        HttpRequest request = getRequest(url, ResponseType::Bytes);
        request.maxResponseBytes = c.requestCap;

        if (c.accepted) {
            EXPECT_EQ(await(client.send(request)).bodyBytes.size(), 3 * kCap);
        } else {
            const auto error = expectThrows<HttpError>(client.send(request));
            ASSERT_TRUE(error);
            EXPECT_EQ(error->message(), responseTooLargeText());
        }
    }
}

// An 8192-byte body with status 500: the size check wins over the status, so the error is the
// too-large one and carries no response.
TEST(ResponseLimit, AnErrorAnswerPastTheCapIsTooLargeNotItsStatus) {
    LoopbackHttpsServer server;
    server.route("GET", QStringLiteral("/error"),
                 ScriptedResponse::text(500, QByteArray(2 * kCap, 'x')));
    HttpClientOptions options = trustingOptions();
    options.maxResponseBytes = kCap;
    HttpClient client(options);

    const auto error = expectThrows<HttpError>(client.get(server.url(QStringLiteral("/error"))));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), responseTooLargeText());
    EXPECT_FALSE(error->response());
}

}  // namespace
}  // namespace veyra
