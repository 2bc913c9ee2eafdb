// The stand-in must refuse what the real engine refuses (so client faults show up in tests) and
// accept every document the client writes.
#include "engine_documents.h"
#include "standin_process.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <ostream>

namespace veyra::test {
namespace {

// Parses one JSON value of any kind, scalars such as 1 or "x" included, by wrapping it in an
// array. Malformed text gives an empty array, whose at(0) is undefined.
QJsonValue json(const char* text) {
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// One document the engine must refuse: path names the place in the autoSelect document that setAt
// changes, and stage and reason give what the single FATAL line must start with and contain.
struct Rejection {
    const char* name;
    const char* path;
    const char* value;  // JSON text; empty removes the key
    const char* stage;  // "decode config at" or "start service"
    const char* reason;
    const char* alsoRemoved = nullptr;  // a second path to take out, when the case needs one
};

// Each case changes one place in the autoSelect document, or two with alsoRemoved. Decode-stage
// cases break the document's shape or add unknown fields, while start-stage cases decode but fail
// a consistency rule. NodeByNameWithoutDefaultResolver also removes the default resolver, which
// its accepted counterpart keeps.
const Rejection kRejections[] = {
    {"UnknownTopLevelKey", "extra", "1", "decode config at", "json: unknown field \"extra\""},
    {"UnknownKeyInTls", "outbounds/1/tls/foo", "true", "decode config at",
     "outbounds[1].tls: json: unknown field \"foo\""},
    {"PerServerDnsStrategy", "dns/servers/0/strategy", "\"ipv4_only\"", "decode config at",
     "unknown field \"strategy\""},
    {"ModeInTransport", "outbounds/1/transport/mode", "\"auto\"", "decode config at",
     "unknown field \"mode\""},
    {"XhttpTransport", "outbounds/1/transport", R"({"type":"xhttp","path":"/x","mode":"auto"})",
     "decode config at", "unknown transport type: xhttp"},
    {"UnknownOutboundType", "outbounds/2/type", "\"hysteria\"", "decode config at",
     "unknown outbound type: hysteria"},
    {"RealityWithoutUtls", "outbounds/1/tls",
     R"({"enabled":true,"server_name":"a.example","reality":{"enabled":true,
         "public_key":"jNXHt1yRo0vDuchQlIP6Z0ZvjT3KtzVI-T4E7RoLJS0","short_id":"0123abcd"}})",
     "start service", "uTLS is required by reality client"},
    {"RealityBadPublicKey", "outbounds/1/tls/reality",
     R"({"enabled":true,"public_key":"not-a-key","short_id":"ab"})", "start service", "public_key"},
    {"Hysteria2WithoutTls", "outbounds/2",
     R"({"type":"hysteria2","tag":"node-1","server":"127.0.0.1","server_port":443,"password":"p"})",
     "start service", "TLS required"},
    {"TuicWithoutTls", "outbounds/2",
     R"({"type":"tuic","tag":"node-1","server":"127.0.0.1","server_port":443,"uuid":"u","password":"p",
         "congestion_control":"bbr","tls":{"enabled":false}})",
     "start service", "TLS required"},
    {"AnytlsWithoutTls", "outbounds/2",
     R"({"type":"anytls","tag":"node-1","server":"127.0.0.1","server_port":443,"password":"p"})",
     "start service", "TLS required"},
    {"QuicTransportWithoutTls", "outbounds/2",
     R"({"type":"vmess","tag":"node-1","server":"127.0.0.1","server_port":443,"uuid":"u",
         "alter_id":0,"security":"auto","transport":{"type":"quic"}})",
     "start service", "TLS required"},
    {"UnknownRouteFinal", "route/final", "\"nowhere\"", "start service",
     "default outbound not found"},
    {"UnknownGroupMember", "outbounds/0/outbounds", R"(["node-0","node-9"])", "start service",
     "outbound node-9 not found"},
    {"UnknownDnsFinal", "dns/final", "\"google\"", "start service", "default DNS server not found"},
    {"DnsDetourToDirect", "dns/servers/1/detour", "\"direct\"", "start service",
     "detour to an empty direct outbound makes no sense"},
    {"LegacyDnsServer", "dns/servers/0", R"({"tag":"ali","address":"223.5.5.5"})", "start service",
     "legacy DNS servers"},
    {"NodeByNameWithoutDefaultResolver", "outbounds/2/server", "\"t.example.com\"", "start service",
     "route.default_domain_resolver", "route/default_domain_resolver"},
    {"HostnameListen", "inbounds/0/listen", "\"localhost\"", "decode config at",
     "unable to parse IP"},
    {"TunAddressWithoutPrefix", "inbounds/0",
     R"({"type":"tun","tag":"tun-in","address":["172.19.0.1"],"mtu":9000})", "decode config at",
     "inbounds[0].address"},
    {"NumericInterval", "outbounds/0/interval", "180", "decode config at", "outbounds[0].interval"},
    {"UnsupportedFlow", "outbounds/1/flow", "\"xtls-rprx-vision-udp443\"", "start service",
     "unsupported flow"},
    {"UnknownFingerprint", "outbounds/1/tls/utls/fingerprint", "\"netscape\"", "start service",
     "unknown uTLS fingerprint"},
};

// Test names and failure messages show the case's name instead of its bytes.
void PrintTo(const Rejection& rejection, std::ostream* out) {
    *out << rejection.name;
}

class RejectedDocument : public ::testing::TestWithParam<Rejection> {};

// Starts from the autoSelect document, so each case differs from a document the engine accepts
// only by its edit.
TEST_P(RejectedDocument, EndsWithOneFatalLineAndStatusOne) {
    const Rejection& rejection = GetParam();
    QJsonObject document = EngineDocuments::autoSelect();
    // An empty value text removes the key by setting an undefined QJsonValue.
    setAt(document, QLatin1String(rejection.path),
          *rejection.value ? json(rejection.value) : QJsonValue(QJsonValue::Undefined));
    if (rejection.alsoRemoved != nullptr) {
        setAt(document, QLatin1String(rejection.alsoRemoved), QJsonValue(QJsonValue::Undefined));
    }

    StandinProcess engine;
    // runToEnd returns the exit status; a refused document must end with status 1.
    EXPECT_EQ(engine.runToEnd(EngineDocuments::text(document)), 1);
    const QStringList lines = engine.lines();
    // Exactly one line is expected: the fatal line, with nothing logged before it.
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    // For example, "FATAL[0000] decode config at" for decode-stage cases.
    const QString expectedStart = QStringLiteral("FATAL[0000] ") + QLatin1String(rejection.stage);
    EXPECT_TRUE(lines.first().startsWith(expectedStart)) << lines.first().toStdString();
    EXPECT_TRUE(lines.first().contains(QLatin1String(rejection.reason)))
        << lines.first().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EngineStandin, RejectedDocument, ::testing::ValuesIn(kRejections),
                         [](const auto& info) { return std::string(info.param.name); });

// Documents the client writes, or that the engine takes although a client might not expect it.
struct Acceptance {
    const char* name;
    const char* path;
    const char* value;
};

// Each case sets one value and removes nothing, so value must be valid JSON text. Some cases
// record what the engine tolerates although a client might not expect it: a route rule naming an
// unknown outbound, or a shadowsocks node with an empty password.
const Acceptance kAcceptances[] = {
    {"AutoSelectAsWritten", "log/level", "\"info\""},
    {"TunAndLan", "inbounds",
     R"([{"type":"tun","tag":"tun-in","address":["172.19.0.1/30","fdfe:dcba:9876::1/126"],
          "mtu":9000,"auto_route":true,"strict_route":true},
         {"type":"mixed","tag":"mixed-in","listen":"0.0.0.0","listen_port":0}])"},
    {"RealityWithUtls", "outbounds/1/tls",
     R"({"enabled":true,"server_name":"a.example","utls":{"enabled":true,"fingerprint":"chrome"},
         "reality":{"enabled":true,"public_key":"jNXHt1yRo0vDuchQlIP6Z0ZvjT3KtzVI-T4E7RoLJS0",
         "short_id":"0123abcd"}})"},
    {"Hysteria2WithTls", "outbounds/2",
     R"({"type":"hysteria2","tag":"node-1","server":"127.0.0.1","server_port":443,"password":"p",
         "up_mbps":50,"down_mbps":100,
         "tls":{"enabled":true,"server_name":"h.example","insecure":false,"alpn":["h3"]}})"},
    {"ShadowsocksWithoutPassword", "outbounds/2",
     R"({"type":"shadowsocks","tag":"node-1","server":"127.0.0.1","server_port":8388,
         "method":"aes-128-gcm","password":""})"},
    {"NodeByNameWithDefaultResolver", "outbounds/2/server", "\"t.example.com\""},
    {"RouteRuleToUnknownOutbound", "route/rules/3/outbound", "\"nowhere\""},
    {"AutoDetectInterface", "route/auto_detect_interface", "true"},
};

void PrintTo(const Acceptance& acceptance, std::ostream* out) {
    *out << acceptance.name;
}

class AcceptedDocument : public ::testing::TestWithParam<Acceptance> {};

TEST_P(AcceptedDocument, PassesTheCheckCommand) {
    QJsonObject document = EngineDocuments::autoSelect();
    setAt(document, QLatin1String(GetParam().path), json(GetParam().value));
    StandinProcess engine;
    // Runs the check command and expects status 0; on failure, the engine's output is printed.
    EXPECT_EQ(engine.runToEnd(EngineDocuments::text(document), QStringLiteral("check")), 0)
        << engine.lines().join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EngineStandin, AcceptedDocument, ::testing::ValuesIn(kAcceptances),
                         [](const auto& info) { return std::string(info.param.name); });

// The single-node document must also pass the check unchanged.
TEST(EngineStandinDocument, SingleNodeDocumentPassesTheCheck) {
    StandinProcess engine;
    EXPECT_EQ(engine.runToEnd(EngineDocuments::text(EngineDocuments::singleNode()),
                              QStringLiteral("check")),
              0);
}

// Truncated JSON must fail at the decode stage; only the start of the first line is checked,
// because the rest of the message is not fixed by this test.
TEST(EngineStandinDocument, TextThatIsNotJsonIsADecodeFailure) {
    StandinProcess engine;
    EXPECT_EQ(engine.runToEnd("{\"log\": "), 1);
    ASSERT_FALSE(engine.lines().isEmpty());
    EXPECT_TRUE(engine.lines().first().startsWith(QStringLiteral("FATAL[0000] decode config at ")));
}

}  // namespace
}  // namespace veyra::test
