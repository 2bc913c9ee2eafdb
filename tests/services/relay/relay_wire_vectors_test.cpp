// Fixed bytes of the relay wire format, computed with the openssl command line rather than with
// the client's own cipher, so that a fault shared by both directions of the client cannot hide.
//
// Key "k3y-0f-the-relay" = 6b33792d30662d7468652d72656c6179,
// IV text "0a1b2c3d4e5f6789" = 30613162326333643465356636373839 (the IV is the text's bytes).
#include "relay_fixture.h"

namespace veyra {
namespace {

using namespace Qt::StringLiterals;

constexpr char kIvText[] = "0a1b2c3d4e5f6789";

// Each token made with OpenSSL 3.0 by (one command line)
//   printf '%s' "$INNER" | openssl enc -aes-128-cbc -K 6b33792d30662d7468652d72656c6179
//       -iv 30613162326333643465356636373839 | openssl base64 -A | tr '+/' '-_'
// where $INNER is the inner path: the address's path without "/api/v1", and its query.
TEST(RelayWireVectors, RequestPathsMatchTheOpensslTokens) {
    struct Vector {
        const char* address;
        const char* relayPath;
    };
    const Vector vectors[] = {
        // 22 bytes: the last block padded with 10 bytes of 0x0a; the token holds a "-".
        {"https://relay.example/api/v1/getuserinfo?token=abc",
         "/exn2/user/A-nBWE57CIAiiEY7tDVzkksMHG7oDyi4nTcGhHEsFlk="},
        // Exactly 16 bytes: a whole block of padding follows.
        {"https://relay.example/api/v1/getuserinfo?a=1",
         "/exn2/user/RJkEb2p0URN8AmFLkDC6TEnPiq2gQvkP34H_zz03hLE="},
        // Nothing left after the prefix: the inner path is "/".
        {"https://relay.example/api/v1", "/exn2/user/sqlPZ6CLBLVh52h5qHzxbA=="},
    };
    for (const Vector& vector : vectors) {
        SCOPED_TRACE(vector.address);
        const QUrl address(QString::fromLatin1(vector.address));
        EXPECT_EQ(MiddlewareInterceptor::relayPath(kRelayKey, QString::fromLatin1(kIvText),
                                                   MiddlewareInterceptor::innerPath(address)),
                  QString::fromLatin1(vector.relayPath));
    }
}

// {"ret":1,"msg":"好","data":{"token":"t"}} (42 bytes of UTF-8), sealed under the IV text
// "f0e1d2c3b4a59687" with (one command line)
//   printf '%s' "$PLAINTEXT" | openssl enc -aes-128-cbc -K 6b33792d30662d7468652d72656c6179
//       -iv 66306531643263336234613539363837 | openssl base64 -A
constexpr char kSealedIvText[] = "f0e1d2c3b4a59687";
constexpr char kSealedBody[] =
    R"({"_":"T305RUIUfYRRgC3B4m45nB/o7ZgNpMSbqEdARPyQyOTuPEssmlDPZ/su4oBuHbuA"})";
const Json kPlainAnswer = Json::parse(R"({"ret":1,"msg":"好","data":{"token":"t"}})");

TEST(RelayWireVectors, TheOpensslSealedBodyDecodes) {
    EXPECT_EQ(MiddlewareInterceptor::decryptBody(Json::parse(kSealedBody),
                                                 QString::fromLatin1(kSealedIvText), kRelayKey),
              kPlainAnswer);
}

TEST_F(RelayTest, TheOpensslSealedAnswerReachesTheCallerDecoded) {
    answerWith(RelayDouble::markedAnswer(200, kSealedBody, kSealedIvText));

    const HttpResponse response = await(m_client->send(request(u"/api/v1/getuserinfo"_s)));

    EXPECT_EQ(response.json, kPlainAnswer);
}

}  // namespace
}  // namespace veyra
