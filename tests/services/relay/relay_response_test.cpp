/*
 * Checks how the interceptor treats answers: a body marked "X-Response: 1" whose "_" is a string
 * is Base64-decoded, decrypted under the request's trace IV or under X-Response-Token when
 * present, and parsed as JSON, while other bodies pass as they came. A decoding failure on a
 * success status becomes a BadResponse HttpError whose message starts with kFailurePrefix and
 * names a cause, with one "[middleware] " console line, and neither reveals IVs, keys, the query
 * token or plaintext.
 */
#include "relay_fixture.h"

namespace veyra {
namespace {

using namespace Qt::StringLiterals;

const QString kFailurePrefix = u"中间件响应解密失败: "_s;

// Answers every request with plaintext sealed by whatever `seal` makes of it, marked encrypted.
class RelayAnswerTest : public RelayTest {
protected:
    using Seal = std::function<QByteArray(const ReceivedRequest&)>;

    // The seal runs per request so it can read that request's X-Trace-Id; ivHeader, when set, is
    // sent as X-Response-Token.
    void answerSealed(int status, Seal seal, QByteArray ivHeader = {}) {
        m_server.setFallback([status, seal, ivHeader](const ReceivedRequest& received) {
            return RelayDouble::markedAnswer(status, seal(received), ivHeader);
        });
    }
    // The query token "secret" is one of the strings later required to stay out of error text.
    QCoro::Task<HttpResponse> getUserInfo() {
        return m_client->send(request(u"/api/v1/getuserinfo"_s, {{u"token"_s, u"secret"_s}}));
    }
};

TEST_F(RelayAnswerTest, SealedAnswerUnderTheTraceIvIsDecoded) {
    answerSealed(200, [this](const ReceivedRequest& received) {
        return m_relay.sealedBody(R"({"ret":1,"data":{"email":"a@b.c"}})",
                                  received.header("X-Trace-Id"));
    });

    const HttpResponse response = await(getUserInfo());

    EXPECT_EQ(response.json, Json::parse(R"({"ret":1,"data":{"email":"a@b.c"}})"));
}

TEST_F(RelayAnswerTest, ResponseTokenOverridesTheTraceIv) {
    // The answer is sealed under this fixed IV instead of the trace IV; the test confirms the two
    // differ, so success shows the header's IV was used.
    const QByteArray relayIv = "00112233445566ff";
    answerSealed(
        200, [&](const ReceivedRequest&) { return m_relay.sealedBody(R"({"ret":1})", relayIv); },
        relayIv);

    const HttpResponse response = await(getUserInfo());

    EXPECT_NE(traceIv(), relayIv);
    EXPECT_EQ(response.json, Json::parse(R"({"ret":1})"));
}

TEST_F(RelayAnswerTest, UrlSafeUnpaddedCiphertextIsAccepted) {
    answerSealed(200, [this](const ReceivedRequest& received) {
        // Long enough for "-" and "_" to be likely, and padded text dropped.
        return m_relay.sealedBody(R"({"ret":1,"msg":"～～～～～～～～～～～～～～～～～～"})",
                                  received.header("X-Trace-Id"),
                                  RelayDouble::Encoding::UrlSafeUnpadded);
    });

    const HttpResponse response = await(getUserInfo());

    EXPECT_EQ(response.json.at("msg"), "～～～～～～～～～～～～～～～～～～");
}

TEST_F(RelayAnswerTest, UnmarkedOrUnsealedBodiesPassUntouched) {
    struct Case {
        const char* name;
        ScriptedResponse response;
        Json expected;
    };
    // A marker of "0" leaves even a body with a string "_" untouched.
    ScriptedResponse markedZero = ScriptedResponse::json(200, R"({"_":"AAAA","ret":1})");
    setHeader(markedZero.headers, "X-Response", "0");
    // A number in "_", a missing "_" and an array body all pass through despite the marker.
    const QList<Case> cases{
        {"marked 0 with a \"_\" key", markedZero, Json::parse(R"({"_":"AAAA","ret":1})")},
        {"marked 1, \"_\" not a string", RelayDouble::markedAnswer(200, R"({"_":5,"ret":1})"),
         Json::parse(R"({"_":5,"ret":1})")},
        {"marked 1, no \"_\"", RelayDouble::markedAnswer(200, R"({"ret":1})"),
         Json::parse(R"({"ret":1})")},
        {"marked 1, a list", RelayDouble::markedAnswer(200, R"(["_"])"), Json::parse(R"(["_"])")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerWith(c.response);
        EXPECT_EQ(await(getUserInfo()).json, c.expected);
    }
}

TEST_F(RelayAnswerTest, SealedErrorAnswerReachesTheCallerDecoded) {
    answerSealed(500, [this](const ReceivedRequest& received) {
        return m_relay.sealedBody(R"({"ret":0,"msg":"m"})", received.header("X-Trace-Id"));
    });

    // A 500 answer still throws, but the error's response carries the decrypted JSON.
    const auto error = expectThrows<HttpError>(getUserInfo());

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::BadResponse);
    ASSERT_TRUE(error->response());
    EXPECT_EQ(error->response()->status, 500);
    EXPECT_EQ(error->response()->json, Json::parse(R"({"ret":0,"msg":"m"})"));
}

TEST_F(RelayAnswerTest, UndecodableErrorAnswerIsPassedOnAsReceived) {
    // On an error status an undecodable body is not reported as a decryption failure, and the raw
    // body is kept.
    const QByteArray body = R"({"_":"not base64!"})";
    answerWith(RelayDouble::markedAnswer(502, body));

    const auto error = expectThrows<HttpError>(getUserInfo());

    ASSERT_TRUE(error);
    EXPECT_FALSE(error->message().startsWith(kFailurePrefix));
    ASSERT_TRUE(error->response());
    EXPECT_EQ(error->response()->status, 502);
    EXPECT_EQ(error->response()->json, Json::parse(body));
}

TEST_F(RelayAnswerTest, UndecodableAnswersFailWithTheirCauseAndNoSecrets) {
    const QByteArray otherKey = "another-16b-key!";
    struct Case {
        const char* name;
        Seal seal;
        QString cause;  // a fragment of the cause
    };
    // Builds a seal that encrypts the given plaintext under each request's own trace IV, so only
    // the plaintext content is at fault.
    const auto underTraceIv = [this](const QByteArray& plaintext) {
        return [this, plaintext](const ReceivedRequest& received) {
            return m_relay.sealedBody(plaintext, received.header("X-Trace-Id"));
        };
    };
    // A space breaks Base64; 14 "A"s decode to 10 bytes, not whole blocks; a wrong key or IV turns
    // 32 ciphertext bytes into garbage and the cause fragment gives that length; the last three
    // decrypt correctly but fail the UTF-8 check, JSON parsing or the number range.
    const QList<Case> cases{
        {"not Base64", [](const ReceivedRequest&) { return QByteArray(R"({"_":"a b"})"); },
         u"Base64"_s},
        {"not whole blocks",
         [](const ReceivedRequest&) { return QByteArray(R"({"_":"AAAAAAAAAAAAAA"})"); },
         u"16 字节的整数倍"_s},
        {"wrong key",
         [&](const ReceivedRequest& received) {
             return RelayDouble(otherKey).sealedBody(R"({"ret":1,"data":"x"})",
                                                     received.header("X-Trace-Id"));
         },
         u"密文 32 字节"_s},
        {"wrong IV",
         [this](const ReceivedRequest&) {
             return m_relay.sealedBody(R"({"ret":1,"data":"xx"})", "ffffffffffffffff");
         },
         u"密文 32 字节"_s},
        {"invalid UTF-8", underTraceIv("{\"m\":\"\xff\xfe\"}"), u"UTF-8"_s},
        {"not JSON", underTraceIv("plain words"), u"JSON"_s},
        {"number out of range", underTraceIv(R"({"ret":1e400})"), u"数字超出范围"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answerSealed(200, c.seal);
        // Made after answerSealed and before the request so it holds only this case's lines; the
        // earlier handler comes back at the end of each iteration.
        ConsoleLines console;

        const auto error = expectThrows<HttpError>(getUserInfo());

        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), HttpError::Kind::BadResponse);
        EXPECT_TRUE(error->message().startsWith(kFailurePrefix)) << error->what();
        EXPECT_TRUE(error->message().contains(c.cause)) << error->what();
        ASSERT_TRUE(error->response());
        EXPECT_EQ(error->response()->status, 200);

        QStringList texts = console.lines().filter(u"[middleware] "_s);
        EXPECT_EQ(texts.size(), 1);  // one diagnostic line per failure
        texts << error->message();
        // IV of the request just made, the last one the server recorded.
        const QString iv =
            QString::fromLatin1(traceIv(static_cast<int>(m_server.requests().size()) - 1));
        for (const QString& text : std::as_const(texts)) {
            for (const QString& secret :
                 {iv, QString::fromLatin1(kRelayKey), QString::fromLatin1(otherKey), u"secret"_s,
                  u"plain words"_s, u"data"_s}) {
                EXPECT_FALSE(text.contains(secret)) << text.toStdString();
            }
        }
    }
}

TEST(RelayMissingIv, EncryptedAnswerWithoutAnyIvFails) {
    // Sent to a host that is not a relay, so the request carries no IV, yet answered sealed.
    LoopbackHttpsServer server;
    server.setFallback([](const ReceivedRequest&) {
        // 22 Base64 characters with padding decode to 16 bytes, one whole block, so the failure
        // can come only from the missing IV.
        return RelayDouble::markedAnswer(200, R"({"_":"AAAAAAAAAAAAAAAAAAAAAA=="})");
    });
    // Only "localhost" is a relay host here, so the request to the server's address is left as is
    // and carries no IV.
    auto client = relayClient({u"localhost"_s});

    const auto error = expectThrows<HttpError>(client->get(server.url(u"/api/v1/x"_s)));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::BadResponse);
    EXPECT_EQ(error->message(),
              u"中间件响应解密失败: [调试] IV为空，请检查X-Trace-Id头是否被中间代理剥离"_s);
    EXPECT_TRUE(server.requests().value(0).header("X-Trace-Id").isEmpty());
}

}  // namespace
}  // namespace veyra
