#include "http_test_fixture.h"

#include <QUrlQuery>

namespace veyra {
namespace {

class HttpClientTest : public ::testing::Test {
protected:
    LoopbackHttpsServer m_server;
    HttpClient m_client{trustingOptions()};
};

struct BodyCase {
    const char* name;
    QByteArray contentType;
    QByteArray body;
    ResponseType type;
    BodyKind expectedKind;
};

class ResponseBodyTest : public HttpClientTest, public ::testing::WithParamInterface<BodyCase> {};

TEST_P(ResponseBodyTest, DecodesAsAskedAndAsDeclared) {
    const BodyCase& c = GetParam();
    m_server.route("GET", QStringLiteral("/body"),
                   ScriptedResponse::text(200, c.body, c.contentType));

    const HttpResponse response =
        await(m_client.send(getRequest(m_server.url(QStringLiteral("/body")), c.type)));

    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.bodyBytes, c.body);
    ASSERT_EQ(response.bodyKind, c.expectedKind);
    if (c.expectedKind == BodyKind::Json) {
        EXPECT_EQ(response.json, Json::parse(c.body.toStdString()));
    } else if (c.expectedKind == BodyKind::Text) {
        EXPECT_EQ(response.text, QString::fromUtf8(c.body));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ContentTypes, ResponseBodyTest,
    ::testing::Values(
        BodyCase{"Json", "application/json; charset=utf-8", R"({"a":[1,"x"]})", ResponseType::Json,
                 BodyKind::Json},
        BodyCase{"PlusJson", "application/problem+json", R"({"b":true})", ResponseType::Json,
                 BodyKind::Json},
        BodyCase{"UpperCaseJson", "Application/JSON", "[1,2]", ResponseType::Json, BodyKind::Json},
        BodyCase{"JsonLookingText", "text/plain", R"({"a":1})", ResponseType::Json, BodyKind::Text},
        BodyCase{"NoContentType", "", "plain words", ResponseType::Json, BodyKind::Text},
        BodyCase{"TextAskedOfJson", "application/json", R"({"a":1})", ResponseType::Text,
                 BodyKind::Text},
        BodyCase{"ChineseText", "text/plain; charset=utf-8", "请先登录", ResponseType::Text,
                 BodyKind::Text},
        BodyCase{"Bytes", "application/json", QByteArray("\x00\xff{\x80", 4), ResponseType::Bytes,
                 BodyKind::Bytes},
        BodyCase{"EmptyJson", "application/json", "", ResponseType::Json, BodyKind::Text}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, KeepsIntegersAndRealsApart) {
    m_server.route(
        "GET", QStringLiteral("/numbers"),
        ScriptedResponse::json(200, R"({"id":9007199254740993,"one":1,"real":1.0,"neg":-3})"));

    const HttpResponse response = await(m_client.get(m_server.url(QStringLiteral("/numbers"))));

    ASSERT_EQ(response.bodyKind, BodyKind::Json);
    EXPECT_TRUE(response.json["id"].is_number_integer());
    EXPECT_EQ(response.json["id"].get<std::int64_t>(), 9007199254740993LL);
    EXPECT_TRUE(response.json["one"].is_number_integer());
    EXPECT_TRUE(response.json["real"].is_number_float());
    EXPECT_EQ(response.json["neg"].get<std::int64_t>(), -3);
    EXPECT_EQ(response.json.begin().key(), "id");  // order kept
}

class UnreadableJsonTest : public HttpClientTest,
                           public ::testing::WithParamInterface<QByteArray> {};

TEST_P(UnreadableJsonTest, IsBadResponseWithTheBodyAsText) {
    m_server.route("GET", QStringLiteral("/broken"), ScriptedResponse::json(200, GetParam()));

    const auto error =
        expectThrows<HttpError>(m_client.get(m_server.url(QStringLiteral("/broken"))));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::BadResponse);
    ASSERT_TRUE(error->response());
    EXPECT_EQ(error->response()->status, 200);
    EXPECT_EQ(error->response()->text, QString::fromUtf8(GetParam()));
    EXPECT_FALSE(error->message().contains(QStringLiteral("secret")));
}

INSTANTIATE_TEST_SUITE_P(Bodies, UnreadableJsonTest,
                         ::testing::Values(QByteArray("{\"token\":\"secret"),
                                           QByteArray("{\"secret\":1e999}"),
                                           QByteArray("[1] secret")));

TEST_F(HttpClientTest, StatusOutside2xxIsBadResponseWithTheDecodedResponse) {
    ScriptedResponse answer = ScriptedResponse::json(503, R"({"ret":0,"msg":"维护中"})");
    setHeader(answer.headers, "X-Response", "1");
    m_server.route("POST", QStringLiteral("/fail"), answer);
    HttpRequest request = getRequest(m_server.url(QStringLiteral("/fail")));
    request.method = "POST";

    const auto error = expectThrows<HttpError>(m_client.send(request));

    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), HttpError::Kind::BadResponse);
    ASSERT_TRUE(error->response());
    EXPECT_EQ(error->response()->status, 503);
    EXPECT_EQ(headerValue(error->response()->headers, "x-response"), "1");
    ASSERT_EQ(error->response()->bodyKind, BodyKind::Json);
    EXPECT_EQ(error->response()->json["msg"], "维护中");
}

TEST_F(HttpClientTest, ComposesAddressQueryAndHeaders) {
    HttpClientOptions options = trustingOptions();
    options.baseUrl = m_server.url(QStringLiteral("/api/"));
    options.defaultHeaders = {{"User-Agent", "vexl/1.0.0"}, {"X-Default", "d"}};
    HttpClient client(options);
    m_server.route("GET", QStringLiteral("/api/v1/info"), ScriptedResponse::json(200, "{}"));

    HttpRequest request = getRequest(QUrl(QStringLiteral("v1/info?fixed=0")));
    request.query = {{QStringLiteral("b"), QStringLiteral("2")},
                     {QStringLiteral("a"), QStringLiteral("x+y z&=é")},
                     {QStringLiteral("b"), QStringLiteral("1")}};
    request.headers = {{"x-default", "mine"}, {"X-Extra", "e"}};
    await(client.send(request));

    ASSERT_EQ(m_server.requests().size(), 1);
    const ReceivedRequest received = m_server.requests().first();
    EXPECT_EQ(received.target, "/api/v1/info?fixed=0&b=2&a=x%2By%20z%26%3D%C3%A9&b=1");
    EXPECT_EQ(received.query.queryItemValue(QStringLiteral("a"), QUrl::FullyDecoded),
              QStringLiteral("x+y z&=é"));
    EXPECT_EQ(received.header("User-Agent"), "vexl/1.0.0");
    EXPECT_EQ(received.header("X-Default"), "mine");
    EXPECT_EQ(received.header("X-Extra"), "e");
}

struct BodyEncodingCase {
    const char* name;
    BodyKind kind;
    HttpHeaders headers;
    QByteArray expectedBody;
    QByteArray expectedContentType;
};

class RequestBodyTest : public HttpClientTest,
                        public ::testing::WithParamInterface<BodyEncodingCase> {};

TEST_P(RequestBodyTest, SendsTheBodyWithItsContentType) {
    const BodyEncodingCase& c = GetParam();
    m_server.route("POST", QStringLiteral("/echo"), ScriptedResponse::json(200, "{}"));
    HttpRequest request = getRequest(m_server.url(QStringLiteral("/echo")));
    request.method = "POST";
    request.bodyKind = c.kind;
    request.bodyBytes = "raw\x01";
    request.bodyText = QStringLiteral("文本");
    request.bodyJson = Json{{"email", "a@b.c"}, {"n", 1}};
    request.headers = c.headers;

    await(m_client.send(request));

    ASSERT_EQ(m_server.requests().size(), 1);
    EXPECT_EQ(m_server.requests().first().body, c.expectedBody);
    EXPECT_EQ(m_server.requests().first().header("Content-Type"), c.expectedContentType);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RequestBodyTest,
    ::testing::Values(
        BodyEncodingCase{
            "Json", BodyKind::Json, {}, R"({"email":"a@b.c","n":1})", "application/json"},
        BodyEncodingCase{"JsonKeepsOwnType",
                         BodyKind::Json,
                         {{"content-type", "application/vnd.x+json"}},
                         R"({"email":"a@b.c","n":1})",
                         "application/vnd.x+json"},
        BodyEncodingCase{
            "Text", BodyKind::Text, {{"Content-Type", "text/plain"}}, "文本", "text/plain"},
        BodyEncodingCase{"BytesWithoutType", BodyKind::Bytes, {}, "raw\x01", "application/json"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, DecompressesWhenAskedForCompression) {
    HttpClientOptions options = trustingOptions();
    options.defaultHeaders = {{"Accept-Encoding", "gzip, deflate"}};
    HttpClient client(options);
    const QByteArray plain = QByteArray("proxies:\n").repeated(200);
    ScriptedResponse answer = ScriptedResponse::text(200, qCompress(plain).mid(4));
    setHeader(answer.headers, "Content-Encoding", "deflate");
    m_server.route("GET", QStringLiteral("/sub"), answer);

    const HttpResponse response =
        await(client.send(getRequest(m_server.url(QStringLiteral("/sub")), ResponseType::Text)));

    EXPECT_EQ(response.text, QString::fromUtf8(plain));
    EXPECT_TRUE(m_server.requests().first().header("Accept-Encoding").contains("deflate"));
}

}  // namespace
}  // namespace veyra
