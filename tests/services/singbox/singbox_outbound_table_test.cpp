// One node map per row, and the outbound the engine document must carry for it.
#include "core/error.h"
#include "services/singbox/singbox_config.h"
#include "singbox_test_support.h"

namespace veyra {
namespace {

using namespace singbox_test;

// One table row. name becomes the generated test name, node is the server JSON given to node(),
// userUuid is the account id handed to the build, and expected is the exact outbound the build
// must emit.
struct OutboundCase {
    // Must be unique and made only of letters, digits and underscores, because the instantiation
    // below returns it unchanged as the gtest parameter name.
    const char* name;
    const char* node;
    // Several rows show it filling a field the node leaves out: the vless uuid, the trojan
    // password, and both the tuic uuid and password.
    const char* userUuid;
    // Keys the builder leaves out, such as utls when a vmess node has no fingerprint, must be
    // absent here too, or the comparison fails.
    const char* expected;
};

// Builds a whole document with every routing list empty, LAN and TUN off, rules mode and the
// shared fixed secret. It then returns only the first outbound, which every row expects to be
// tagged proxy.
Json builtOutbound(const Server& server, const QString& userUuid) {
    // The arguments are positional: application-direct domains, application-proxy domains, direct
    // rules, proxy rules, LAN flag, mode, TUN flag, account id, secret.
    const QString text = SingboxConfig::build(server, {}, {}, {}, {}, false, ProxyMode::rules,
                                              false, userUuid, QString::fromLatin1(kSecret));
    // Parsed back from the builder's text, so rows compare structure rather than formatting.
    return Json::parse(toStdString(text)).at("outbounds").at(0);
}

// Rows pin how loose node maps are normalized. Ports and counts may come as strings: "8389"
// becomes server_port 8389 and alter_id "2" becomes 2. Flag values vary too:
// "skip-cert-verify":"true" and skip_cert_verify 1 both give insecure true, yet allow_insecure 0
// wins over skip_cert_verify true. Missing pieces get fixed defaults: aes-128-gcm with an empty
// password for shadowsocks, chrome for utls, "/" for ws, "/xhttp" for xhttp, bbr for tuic, and h3
// as the Hysteria2 and tuic ALPN. The ALPN entry 3 comes out as "3".
const OutboundCase kCases[] = {
    {"SsWithoutCipherOrPassword", R"({"type":"SS","host":"s.example","port":8388})", "acct",
     R"({"type":"shadowsocks","tag":"proxy","server":"s.example","server_port":8388,
         "method":"aes-128-gcm","password":""})"},
    {"SsKeepsItsCipher",
     R"({"type":"shadowsocks","host":"s.example","port":"8389","cipher":"chacha20-ietf-poly1305",
         "password":"pw"})",
     "acct",
     R"({"type":"shadowsocks","tag":"proxy","server":"s.example","server_port":8389,
         "method":"chacha20-ietf-poly1305","password":"pw"})"},
    {"UnknownTypeWithAnytlsProtocol",
     R"({"type":"mystery","host":"a.example","port":443,"protocol":"anytls","password":"p"})",
     "acct",
     R"({"type":"anytls","tag":"proxy","server":"a.example","server_port":443,"password":"p",
         "tls":{"enabled":true,"server_name":"a.example",
                "utls":{"enabled":true,"fingerprint":"chrome"},
                "alpn":["h2","http/1.1"],"insecure":false}})"},
    {"AnytlsAlpnListAndDashedSkipVerify",
     R"({"type":"anytls","host":"a.example","port":443,"alpn":["h2",3],
         "skip-cert-verify":"true","sni":"front.example","fingerprint":"firefox"})",
     "acct",
     R"({"type":"anytls","tag":"proxy","server":"a.example","server_port":443,"password":"acct",
         "tls":{"enabled":true,"server_name":"front.example",
                "utls":{"enabled":true,"fingerprint":"firefox"},
                "alpn":["h2","3"],"insecure":true}})"},
    {"VlessRealityWithoutAnyKey",
     R"({"type":"vless","host":"v.example","port":443,"uuid":"u1","tls":"reality"})", "acct",
     R"({"type":"vless","tag":"proxy","server":"v.example","server_port":443,"uuid":"u1",
         "tls":{"enabled":true,"server_name":"v.example",
                "utls":{"enabled":true,"fingerprint":"chrome"}}})"},
    {"VlessAccountUuidAndEmptyFlow", R"({"type":"vless","host":"v.example","port":443,"flow":""})",
     "acct",
     R"({"type":"vless","tag":"proxy","server":"v.example","server_port":443,"uuid":"acct",
         "tls":{"enabled":true,"server_name":"v.example",
                "utls":{"enabled":true,"fingerprint":"chrome"}}})"},
    {"VlessRealityFromTlsSettings",
     R"({"type":"vless","host":"v.example","port":443,"uuid":"u1","flow":"xtls-rprx-vision",
         "tls_settings":{"server_name":"sni.example","public_key":"PK","short_id":"ab",
                         "fingerprint":"safari"}})",
     "acct",
     R"({"type":"vless","tag":"proxy","server":"v.example","server_port":443,"uuid":"u1",
         "flow":"xtls-rprx-vision",
         "tls":{"enabled":true,"server_name":"sni.example",
                "utls":{"enabled":true,"fingerprint":"safari"},
                "reality":{"enabled":true,"public_key":"PK","short_id":"ab"}}})"},
    {"VlessRealityFromRealityConfigWithEmptyShortId",
     R"({"type":"vless","host":"v.example","port":443,"uuid":"u1","tls":"reality",
         "tls_settings":{"server_name":"sni.example"},
         "reality_config":{"public_key":"PK3","short_id":""}})",
     "acct",
     R"({"type":"vless","tag":"proxy","server":"v.example","server_port":443,"uuid":"u1",
         "tls":{"enabled":true,"server_name":"sni.example",
                "utls":{"enabled":true,"fingerprint":"chrome"},
                "reality":{"enabled":true,"public_key":"PK3"}}})"},
    {"VmessTlsOneWithoutFingerprint",
     R"({"type":"vmess","host":"m.example","port":443,"uuid":"u2","tls":"1"})", "acct",
     R"({"type":"vmess","tag":"proxy","server":"m.example","server_port":443,"uuid":"u2",
         "alter_id":0,"security":"auto","tls":{"enabled":true,"server_name":"m.example"}})"},
    {"VmessFullTls",
     R"({"type":"vmess","host":"m.example","port":443,"alter_id":"2","cipher":"aes-128-gcm",
         "tls":"tls","sni":"s.example","fingerprint":"ios"})",
     "acct",
     R"({"type":"vmess","tag":"proxy","server":"m.example","server_port":443,"uuid":"acct",
         "alter_id":2,"security":"aes-128-gcm",
         "tls":{"enabled":true,"server_name":"s.example",
                "utls":{"enabled":true,"fingerprint":"ios"}}})"},
    {"UpperCaseWsWithoutPath",
     R"({"type":"vmess","host":"w.example","port":80,"uuid":"u3","network":"WS"})", "",
     R"({"type":"vmess","tag":"proxy","server":"w.example","server_port":80,"uuid":"u3",
         "alter_id":0,"security":"auto","transport":{"type":"ws","path":"/"}})"},
    {"TrojanWithoutPasswordUsesAccount", R"({"type":"trojan","host":"t.example","port":443})",
     "acct-uuid",
     R"({"type":"trojan","tag":"proxy","server":"t.example","server_port":443,
         "password":"acct-uuid",
         "tls":{"enabled":true,"server_name":"t.example",
                "utls":{"enabled":true,"fingerprint":"chrome"}}})"},
    {"WsWithHostHeader",
     R"({"type":"trojan","host":"t.example","port":443,"password":"p","network":"ws",
         "ws_settings":{"path":"/ws","headers":{"Host":"cdn.example"}}})",
     "",
     R"({"type":"trojan","tag":"proxy","server":"t.example","server_port":443,"password":"p",
         "transport":{"type":"ws","path":"/ws","headers":{"Host":"cdn.example"}},
         "tls":{"enabled":true,"server_name":"t.example",
                "utls":{"enabled":true,"fingerprint":"chrome"}}})"},
    {"GrpcWithoutServiceName",
     R"({"type":"trojan","host":"t.example","port":443,"password":"p","network":"grpc"})", "",
     R"({"type":"trojan","tag":"proxy","server":"t.example","server_port":443,"password":"p",
         "transport":{"type":"grpc","service_name":""},
         "tls":{"enabled":true,"server_name":"t.example",
                "utls":{"enabled":true,"fingerprint":"chrome"}}})"},
    {"HttpWithHostHeader",
     R"({"type":"vmess","host":"m.example","port":80,"uuid":"u","network":"http","path":"/h",
         "host2":"front.example"})",
     "",
     R"({"type":"vmess","tag":"proxy","server":"m.example","server_port":80,"uuid":"u",
         "alter_id":0,"security":"auto",
         "transport":{"type":"http","path":"/h","host":["front.example"]}})"},
    {"XhttpWithMode",
     R"({"type":"vless","host":"v.example","port":443,"uuid":"u","network":"xhttp",
         "xhttp_mode":"packet-up"})",
     "",
     R"({"type":"vless","tag":"proxy","server":"v.example","server_port":443,"uuid":"u",
         "transport":{"type":"xhttp","path":"/xhttp","mode":"packet-up"},
         "tls":{"enabled":true,"server_name":"v.example",
                "utls":{"enabled":true,"fingerprint":"chrome"}}})"},
    {"QuicAndOtherNetworks",
     R"({"type":"vless","host":"v.example","port":443,"uuid":"u","network":"quic"})", "",
     R"({"type":"vless","tag":"proxy","server":"v.example","server_port":443,"uuid":"u",
         "transport":{"type":"quic"},
         "tls":{"enabled":true,"server_name":"v.example",
                "utls":{"enabled":true,"fingerprint":"chrome"}}})"},
    {"UnknownNetworkNamesItself",
     R"({"type":"vmess","host":"m.example","port":80,"uuid":"u","network":"H2"})", "",
     R"({"type":"vmess","tag":"proxy","server":"m.example","server_port":80,"uuid":"u",
         "alter_id":0,"security":"auto","transport":{"type":"h2"}})"},
    {"Hysteria2AuthRatesAndInsecure",
     R"({"type":"hysteria2","host":"h.example","port":443,"auth":"A","up_mbps":"50",
         "down_mbps":200,"skip_cert_verify":1})",
     "acct",
     R"({"type":"hysteria2","tag":"proxy","server":"h.example","server_port":443,"password":"A",
         "up_mbps":"50","down_mbps":200,
         "tls":{"enabled":true,"server_name":"h.example","insecure":true,"alpn":["h3"]}})"},
    {"Hysteria2SecureByDefault",
     R"({"type":"hysteria2","host":"h.example","port":443,"password":"pw","allow_insecure":0,
         "skip_cert_verify":true})",
     "acct",
     R"({"type":"hysteria2","tag":"proxy","server":"h.example","server_port":443,"password":"pw",
         "tls":{"enabled":true,"server_name":"h.example","insecure":false,"alpn":["h3"]}})"},
    {"TuicFallsBackToAccount", R"({"type":"tuic","host":"q.example","port":443})", "acct",
     R"({"type":"tuic","tag":"proxy","server":"q.example","server_port":443,"uuid":"acct",
         "password":"acct","congestion_control":"bbr",
         "tls":{"enabled":true,"server_name":"q.example","alpn":["h3"]}})"},
    {"DetectVlessFromRealityKey", R"({"type":"","host":"d.example","port":1,"reality_pbk":"PK"})",
     "",
     R"({"type":"vless","tag":"proxy","server":"d.example","server_port":1,"uuid":"",
         "tls":{"enabled":true,"server_name":"d.example",
                "utls":{"enabled":true,"fingerprint":"chrome"},
                "reality":{"enabled":true,"public_key":"PK"}}})"},
    {"DetectVmessFromSecurity",
     R"({"type":"v2","host":"d.example","port":1,"uuid":"u","security":"auto"})", "",
     R"({"type":"vmess","tag":"proxy","server":"d.example","server_port":1,"uuid":"u",
         "alter_id":0,"security":"auto"})"},
    {"DetectShadowsocksFromMethod",
     R"({"type":"x","host":"d.example","port":1,"method":"aes-256-gcm","cipher":"aes-256-gcm"})",
     "",
     R"({"type":"shadowsocks","tag":"proxy","server":"d.example","server_port":1,
         "method":"aes-256-gcm","password":""})"},
    {"AccountUuidStopsDetectionBeforeCipher",
     R"({"type":"x","host":"d.example","port":1,"cipher":"aes-256-gcm"})", "acct",
     R"({"type":"vless","tag":"proxy","server":"d.example","server_port":1,"uuid":"acct",
         "tls":{"enabled":true,"server_name":"d.example",
                "utls":{"enabled":true,"fingerprint":"chrome"}}})"},
    {"DetectHysteria2FromRates", R"({"type":"x","host":"d.example","port":1,"down_mbps":10})", "",
     R"({"type":"hysteria2","tag":"proxy","server":"d.example","server_port":1,"password":"",
         "down_mbps":10,
         "tls":{"enabled":true,"server_name":"d.example","insecure":false,"alpn":["h3"]}})"},
};

// Holds no state of its own; each test reads its row through GetParam. It does not derive from
// SingboxConfigTest, so BuildSettings are left as they are, and no row compares anything beyond
// the first outbound.
class OutboundTable : public testing::TestWithParam<OutboundCase> {};

// Type detection, traced through the rows: type "" with reality_pbk gives vless with that key as
// the REALITY public_key. Type "v2" with security gives vmess. An unknown type with method gives
// shadowsocks, but with only a cipher and a non-empty account id it gives vless, so the account
// check comes first. down_mbps alone gives hysteria2.
TEST_P(OutboundTable, BuildsTheExpectedOutbound) {
    // Rows also fix which value wins when several are present. Hysteria2 takes auth "A" over the
    // account id, a REALITY key comes from tls_settings or reality_config, and an empty short_id
    // is left out of the reality object.
    const OutboundCase& row = GetParam();
    // node() parses the row and builds a Server from it, so the server model's reading of keys
    // such as sni, fingerprint and network is part of what each row exercises.
    const Json built = builtOutbound(node(row.node), QString::fromUtf8(row.userUuid));
    // Dumped so that a difference in key order fails too.
    EXPECT_EQ(built.dump(2), Json::parse(row.expected).dump(2));
}

// Each instance is named after its row, so a failure reads e.g.
// Nodes/OutboundTable.BuildsTheExpectedOutbound/SsKeepsItsCipher.
INSTANTIATE_TEST_SUITE_P(Nodes, OutboundTable, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<OutboundCase>& info) {
                             return std::string(info.param.name);
                         });

// Once a node asks for REALITY with tls "reality", the settings it names must be JSON objects. A
// string or an array there must stop the build with AppError instead of yielding an outbound.
TEST(SingboxOutbounds, RealitySettingsThatAreNotAMapFailTheBuild) {
    // The first puts the settings in a string under tls_settings, the second in an array under
    // reality_config. Both keep tls "reality", so the settings are read.
    const char* broken[] = {
        R"({"type":"vless","host":"v.example","port":443,"uuid":"u","tls":"reality",
            "tls_settings":"pbk=PK"})",
        R"({"type":"vless","host":"v.example","port":443,"uuid":"u","tls":"reality",
            "reality_config":["PK"]})",
    };
    // Each shape is checked on its own, and the streamed JSON names the one that did not throw.
    for (const char* json : broken) {
        // An empty account id is enough, since each node carries its own uuid.
        EXPECT_THROW(builtOutbound(node(json), QString()), AppError) << json;
    }
    // Not REALITY: the settings are never looked into.
    const Json plain = builtOutbound(
        node(R"({"type":"vless","host":"v.example","port":443,"uuid":"u","reality_config":7})"),
        QString());
    // Without tls "reality" the numeric reality_config must be ignored. The build succeeds, and
    // the tls object, which every vless row above carries, gets no reality block.
    EXPECT_FALSE(plain.at("tls").contains("reality"));
}

}  // namespace
}  // namespace veyra
