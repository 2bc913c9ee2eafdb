/*
 * Tests the order and effect of interceptors added to an HttpClient. RecordingInterceptor appends
 * its name plus ".request", ".response" or ".error" to a log owned by the fixture, then runs an
 * optional hook that may modify, throw or resolve. add() registers steps in call order. The tests
 * compare the log with the expected sequence: request steps in order, then response steps on
 * success, or error steps on failure until one resolves. A throw from a request or response step
 * goes straight to the caller, and no error step runs.
 */
#include "http_test_fixture.h"

#include <QStringList>

namespace veyra {
namespace {

// Records every step it takes into a shared log, and optionally changes or rejects.
class RecordingInterceptor : public Interceptor {
public:
    // m_log is held by reference, so the list must stay alive for every hook call.
    RecordingInterceptor(QString name, QStringList& log) : m_name(std::move(name)), m_log(log) {}

    // Hooks are empty by default and then only the log entry is written; for onError an empty hook
    // means nullopt, leaving the error unresolved.
    std::function<void(HttpRequest&)> onRequestDo;
    std::function<void(HttpResponse&)> onResponseDo;
    std::function<std::optional<HttpResponse>(HttpError&)> onErrorDo;

    QCoro::Task<> onRequest(HttpRequest& request) override {
        m_log << m_name + QStringLiteral(".request");
        if (onRequestDo) {
            onRequestDo(request);
        }
        co_return;
    }
    QCoro::Task<> onResponse(HttpResponse& response) override {
        m_log << m_name + QStringLiteral(".response");
        if (onResponseDo) {
            onResponseDo(response);
        }
        co_return;
    }
    QCoro::Task<std::optional<HttpResponse>> onError(HttpError& error) override {
        m_log << m_name + QStringLiteral(".error");
        // A returned response resolves the failure and no later error step runs; nullopt hands the
        // error, with any edits, to the next step.
        co_return onErrorDo ? onErrorDo(error) : std::nullopt;
    }

private:
    QString m_name;
    QStringList& m_log;
};

class InterceptorChainTest : public ::testing::Test {
protected:
    // Returned as shared_ptr so the test can attach hooks after the client already holds the step;
    // the order of add() calls is the order the steps run.
    std::shared_ptr<RecordingInterceptor> add(const QString& name) {
        auto step = std::make_shared<RecordingInterceptor>(name, m_log);
        m_client.addInterceptor(step);
        return step;
    }

    LoopbackHttpsServer m_server;
    HttpClient m_client{trustingOptions()};
    QStringList m_log;
};

// Step a rewrites the URL and adds a header, and b checks it sees the rewrite. On the way back a
// sets n to 2 and b multiplies by 10, giving 20; had b run first the result would be 2. The server
// counts show /original was never requested.
TEST_F(InterceptorChainTest, StepsRunInOrderAndMayReplaceRequestAndResponse) {
    m_server.route("GET", QStringLiteral("/rewritten"), ScriptedResponse::json(200, R"({"n":1})"));
    auto first = add(QStringLiteral("a"));
    auto second = add(QStringLiteral("b"));
    first->onRequestDo = [this](HttpRequest& request) {
        request.url = m_server.url(QStringLiteral("/rewritten"));
        setHeader(request.headers, "X-Trace-Id", "abc");
    };
    second->onRequestDo = [](HttpRequest& request) {
        EXPECT_EQ(request.url.path(), QStringLiteral("/rewritten"));  // sees the first's change
    };
    first->onResponseDo = [](HttpResponse& response) { response.json["n"] = 2; };
    second->onResponseDo = [](HttpResponse& response) {
        response.json["n"] = response.json["n"].get<int>() * 10;
    };

    const HttpResponse response = await(m_client.get(m_server.url(QStringLiteral("/original"))));

    EXPECT_EQ(m_log, (QStringList{QStringLiteral("a.request"), QStringLiteral("b.request"),
                                  QStringLiteral("a.response"), QStringLiteral("b.response")}));
    EXPECT_EQ(response.json["n"], 20);
    EXPECT_EQ(response.request.url.path(), QStringLiteral("/rewritten"));
    EXPECT_EQ(m_server.count(QStringLiteral("/original")), 0);
    ASSERT_EQ(m_server.count(QStringLiteral("/rewritten")), 1);
    EXPECT_EQ(m_server.requests().first().header("X-Trace-Id"), "abc");
}

// Step a throws from onRequest: b's request step never runs, nothing reaches the server, and no
// error step runs even though both steps are registered.
TEST_F(InterceptorChainTest, RejectedRequestNeverLeavesAndSkipsTheErrorSteps) {
    auto first = add(QStringLiteral("a"));
    add(QStringLiteral("b"));
    first->onRequestDo = [](HttpRequest& request) {
        throw HttpError(HttpError::Kind::Unknown, QStringLiteral("refused by step"), request);
    };

    const auto error = expectThrows<HttpError>(m_client.get(m_server.url(QStringLiteral("/x"))));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), QStringLiteral("refused by step"));
    EXPECT_EQ(m_log, QStringList{QStringLiteral("a.request")});
    EXPECT_TRUE(m_server.requests().isEmpty());
}

// Step a throws a BadResponse carrying the response; b.response and every error step are skipped,
// and the caller gets that error with its response attached (ret -1).
TEST_F(InterceptorChainTest, RejectedResponseGoesStraightToTheCaller) {
    m_server.route("GET", QStringLiteral("/ret"), ScriptedResponse::json(200, R"({"ret":-1})"));
    auto first = add(QStringLiteral("a"));
    add(QStringLiteral("b"));
    first->onResponseDo = [](HttpResponse& response) {
        throw HttpError(HttpError::Kind::BadResponse, QStringLiteral("请先登录"), response.request,
                        response);
    };

    const auto error = expectThrows<HttpError>(m_client.get(m_server.url(QStringLiteral("/ret"))));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::BadResponse);
    ASSERT_TRUE(error->response());
    EXPECT_EQ(error->response()->json["ret"], -1);
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("a.request"), QStringLiteral("b.request"),
                                  QStringLiteral("a.response")}));
}

// The 500 status becomes BadResponse. Step a rewrites the response JSON and declines; b copies
// that changed response, sets 200 and returns it, so c's error step never runs and the caller gets
// a success carrying a's msg.
TEST_F(InterceptorChainTest, ErrorStepsSeeTheFailureInOrderAndOneMayResolveIt) {
    m_server.route("GET", QStringLiteral("/down"),
                   ScriptedResponse::json(500, R"({"_":"encrypted"})"));
    auto first = add(QStringLiteral("a"));
    auto second = add(QStringLiteral("b"));
    auto third = add(QStringLiteral("c"));
    first->onErrorDo = [](HttpError& error) -> std::optional<HttpResponse> {
        EXPECT_EQ(error.kind(), HttpError::Kind::BadResponse);
        error.response()->json = Json{{"ret", 0}, {"msg", "m"}};  // changes it for the next
        return std::nullopt;
    };
    second->onErrorDo = [](HttpError& error) -> std::optional<HttpResponse> {
        HttpResponse resolved = *error.response();
        resolved.status = 200;
        return resolved;
    };

    const HttpResponse response = await(m_client.get(m_server.url(QStringLiteral("/down"))));

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.json["msg"], "m");
    EXPECT_EQ(m_log, (QStringList{QStringLiteral("a.request"), QStringLiteral("b.request"),
                                  QStringLiteral("c.request"), QStringLiteral("a.error"),
                                  QStringLiteral("b.error")}));
}

// One step edits the response and declines; the caller's exception carries the edited JSON with
// the original 500 status, so edits made through the reference reach the caller.
TEST_F(InterceptorChainTest, UnresolvedErrorReachesTheCallerAsChanged) {
    m_server.route("GET", QStringLiteral("/down"), ScriptedResponse::json(500, R"({"x":1})"));
    auto first = add(QStringLiteral("a"));
    first->onErrorDo = [](HttpError& error) -> std::optional<HttpResponse> {
        error.response()->json = Json{{"msg", "decoded"}};
        return std::nullopt;
    };

    const auto error = expectThrows<HttpError>(m_client.get(m_server.url(QStringLiteral("/down"))));

    ASSERT_TRUE(error && error->response());
    EXPECT_EQ(error->response()->status, 500);
    EXPECT_EQ(error->response()->json["msg"], "decoded");
}

}  // namespace
}  // namespace veyra
