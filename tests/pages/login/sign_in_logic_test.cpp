/*
 * Pins the sign-in page's pure logic: the per-field validation messages, how a caught failure
 * becomes a user-facing message in two variants, and the verification-code countdown. The two
 * helper functions build HttpError exceptions, with or without a JSON or text response. The error
 * table then passes each failure through errorMessage once per variant. The countdown tests
 * shorten the tick so a full run ends within the wait, and they record each changed emission to
 * check the counts from 60 down to 0 in order.
 */
#include <QSignalSpy>
#include <QTest>

#include <gmock/gmock.h>

#include <stdexcept>

#include "core/error.h"
#include "net/http_types.h"
#include "pages/login/code_countdown.h"
#include "pages/login/error_message.h"
#include "pages/login/field_checks.h"

namespace veyra {
namespace {

// An empty result means the field is accepted, and any other result is the message to show. Here a
// string without @ and an empty string get the same email message, and the password check divides
// five characters from six.
TEST(FieldChecksTest, AcceptOrExplainEachField) {
    EXPECT_EQ(checkEmail(QStringLiteral("user@example.com")), QString());
    EXPECT_EQ(checkEmail(QStringLiteral("user.example.com")), QStringLiteral("请输入有效邮箱"));
    EXPECT_EQ(checkEmail(QString()), QStringLiteral("请输入有效邮箱"));

    EXPECT_EQ(checkPassword(QStringLiteral("123456")), QString());
    EXPECT_EQ(checkPassword(QStringLiteral("12345")), QStringLiteral("密码不能少于6位"));
    EXPECT_EQ(checkPassword(QString()), QStringLiteral("密码不能少于6位"));

    // Only emptiness is rejected in these cases, and a code with a leading zero is accepted as
    // typed.
    EXPECT_EQ(checkVerificationCode(QStringLiteral("042917")), QString());
    EXPECT_EQ(checkVerificationCode(QString()), QStringLiteral("请输入验证码"));
}

// Builds a stored HttpError of the given kind. With a JSON body it also attaches a 400 response
// marked as Json, so errorMessage can look inside it. Without one, the response stays empty.
std::exception_ptr httpFailure(HttpError::Kind kind, const QString& message,
                               std::optional<Json> jsonBody = std::nullopt) {
    std::optional<HttpResponse> response;
    if (jsonBody) {
        response.emplace();
        response->status = 400;
        response->bodyKind = BodyKind::Json;
        response->json = *jsonBody;
    }
    return std::make_exception_ptr(HttpError(kind, message, HttpRequest{}, response));
}

// Like httpFailure but with a 502 text response, so a body that merely looks like JSON can be
// shown not to be parsed for a message.
std::exception_ptr textResponseFailure(const QString& message, const QString& body) {
    HttpResponse response;
    response.status = 502;
    response.bodyKind = BodyKind::Text;
    response.text = body;
    return std::make_exception_ptr(
        HttpError(HttpError::Kind::BadResponse, message, HttpRequest{}, response));
}

// One table row: a label for SCOPED_TRACE, the failure to map, and the text expected for the
// signIn and account variants.
struct ErrorCase {
    const char* name;
    std::exception_ptr failure;
    QString signIn;
    QString account;
};

// Without a usable body, AppError text passes through, with a leading Exception: prefix removed
// only at position zero. Other std exceptions give what(). HttpError maps by kind: a connection
// error has its own text per variant, and connect and receive time-outs get a time-out text only
// in signIn. Every other case shows the network-error prefix followed by the error's message, and
// an empty message appears as null.
TEST(ErrorMessageTest, EachFailureInBothVariants) {
    using Kind = HttpError::Kind;
    // A JSON object body wins over the kind. signIn reads msg and falls back to message, while
    // account reads message only, so a msg-only body still gives account the prefixed text. Null
    // values count as absent, a number is shown as its decimal text (404 becomes 404), and a JSON
    // array or a text body is never searched.
    const std::vector<ErrorCase> cases = {
        {"panel refusal", std::make_exception_ptr(AppError(QStringLiteral("邮箱或密码错误"))),
         QStringLiteral("邮箱或密码错误"), QStringLiteral("邮箱或密码错误")},
        {"exception prefix stripped",
         std::make_exception_ptr(AppError(QStringLiteral("Exception: 注册失败"))),
         QStringLiteral("注册失败"), QStringLiteral("注册失败")},
        {"prefix only at the start",
         std::make_exception_ptr(AppError(QStringLiteral("错误 Exception: x"))),
         QStringLiteral("错误 Exception: x"), QStringLiteral("错误 Exception: x")},
        {"other exception", std::make_exception_ptr(std::runtime_error("boom")),
         QStringLiteral("boom"), QStringLiteral("boom")},
        {"connection error", httpFailure(Kind::ConnectionError, QStringLiteral("refused")),
         QStringLiteral("无法连接到服务器，请检查网络"), QStringLiteral("无法连接到服务器")},
        {"connect time-out", httpFailure(Kind::ConnectTimeout, QStringLiteral("connect slow")),
         QStringLiteral("连接超时，请检查网络"), QStringLiteral("网络错误：connect slow")},
        {"receive time-out", httpFailure(Kind::ReceiveTimeout, QStringLiteral("receive slow")),
         QStringLiteral("连接超时，请检查网络"), QStringLiteral("网络错误：receive slow")},
        {"send time-out", httpFailure(Kind::SendTimeout, QStringLiteral("send slow")),
         QStringLiteral("网络错误：send slow"), QStringLiteral("网络错误：send slow")},
        {"bad certificate", httpFailure(Kind::BadCertificate, QStringLiteral("untrusted")),
         QStringLiteral("网络错误：untrusted"), QStringLiteral("网络错误：untrusted")},
        {"cancelled without a message", httpFailure(Kind::Cancelled, QString()),
         QStringLiteral("网络错误：null"), QStringLiteral("网络错误：null")},
        {"unknown", httpFailure(Kind::Unknown, QStringLiteral("odd")),
         QStringLiteral("网络错误：odd"), QStringLiteral("网络错误：odd")},
        {"body with msg and message",
         httpFailure(Kind::BadResponse, QStringLiteral("HTTP 400"),
                     Json{{"ret", -1}, {"msg", "请先登录"}, {"message", "token expired"}}),
         QStringLiteral("请先登录"), QStringLiteral("token expired")},
        {"body with msg only",
         httpFailure(Kind::BadResponse, QStringLiteral("HTTP 400"), Json{{"msg", "维护中"}}),
         QStringLiteral("维护中"), QStringLiteral("网络错误：HTTP 400")},
        {"null msg falls back to message",
         httpFailure(Kind::BadResponse, QStringLiteral("HTTP 400"),
                     Json{{"msg", nullptr}, {"message", "稍后再试"}}),
         QStringLiteral("稍后再试"), QStringLiteral("稍后再试")},
        {"null values are not usable",
         httpFailure(Kind::BadResponse, QStringLiteral("HTTP 400"),
                     Json{{"msg", nullptr}, {"message", nullptr}}),
         QStringLiteral("网络错误：HTTP 400"), QStringLiteral("网络错误：HTTP 400")},
        {"a number is shown as text",
         httpFailure(Kind::BadResponse, QStringLiteral("HTTP 400"), Json{{"message", 404}}),
         QStringLiteral("404"), QStringLiteral("404")},
        {"body message wins over the kind",
         httpFailure(Kind::ConnectionError, QStringLiteral("x"), Json{{"message", "限流"}}),
         QStringLiteral("限流"), QStringLiteral("限流")},
        {"a JSON array is no message",
         httpFailure(Kind::BadResponse, QStringLiteral("HTTP 400"), Json::array({"msg"})),
         QStringLiteral("网络错误：HTTP 400"), QStringLiteral("网络错误：HTTP 400")},
        {"a text body is no message",
         textResponseFailure(QStringLiteral("HTTP 502"), QStringLiteral("{\"msg\":\"x\"}")),
         QStringLiteral("网络错误：HTTP 502"), QStringLiteral("网络错误：HTTP 502")},
    };
    // SCOPED_TRACE attaches the row's name to any failure in this iteration, so a failing
    // expectation names its case.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorMessage(c.failure, ErrorMessageVariant::signIn), c.signIn);
        EXPECT_EQ(errorMessage(c.failure, ErrorMessageVariant::account), c.account);
    }
}

TEST(CodeCountdownTest, ButtonTextShowsTheSecondsLeft) {
    // Zero seconds left shows the idle request label, and any positive count shows the number
    // followed by s; for example, 59 gives 59s.
    EXPECT_EQ(CodeCountdown::buttonText(0), QStringLiteral("获取验证码"));
    EXPECT_EQ(CodeCountdown::buttonText(60), QStringLiteral("60s"));
    EXPECT_EQ(CodeCountdown::buttonText(59), QStringLiteral("59s"));
    EXPECT_EQ(CodeCountdown::buttonText(1), QStringLiteral("1s"));
}

TEST(CodeCountdownTest, CountsDownOneStepPerTickAndStopsAtZero) {
    CodeCountdown countdown;
    // A 2 ms tick makes the 60 steps take on the order of 120 ms, well inside the 20 s wait below,
    // instead of a real minute.
    countdown.setTickInterval(std::chrono::milliseconds(2));
    // The spy exists before start(), so the first emission, carrying 60, is captured.
    QSignalSpy changed(&countdown, &CodeCountdown::changed);
    countdown.start();
    // start() with no argument begins at 60, and that value is readable at once, before any tick.
    EXPECT_EQ(countdown.remaining(), 60);
    EXPECT_TRUE(countdown.isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !countdown.isRunning(); }, 20000));
    QList<int> seen;
    // Each emission's first argument is the remaining count. The expected list is 60, 59, ..., 0,
    // which is 61 emissions with each value once and in order.
    for (const QList<QVariant>& args : std::as_const(changed)) {
        seen.append(args.at(0).toInt());
    }
    QList<int> expected;
    for (int left = 60; left >= 0; --left) {
        expected.append(left);
    }
    EXPECT_EQ(seen, expected);
    // Nothing ticks on below zero.
    QTest::qWait(30);
    EXPECT_EQ(countdown.remaining(), 0);
    // The count is compared again after the pause to show that nothing was emitted after the one
    // for zero.
    EXPECT_EQ(changed.size(), expected.size());
}

TEST(CodeCountdownTest, StopEndsTheWaitAtOnce) {
    CodeCountdown countdown;
    // start(5) takes a custom starting count, and stop() right after must zero it and end the run
    // without waiting for a tick.
    countdown.start(5);
    countdown.stop();
    EXPECT_EQ(countdown.remaining(), 0);
    EXPECT_FALSE(countdown.isRunning());
}

}  // namespace
}  // namespace veyra
