// Whole documents, byte for byte: one node of each protocol and one automatic selection.
#include "services/singbox/singbox_config.h"
#include "singbox_test_support.h"

#include <QFile>

namespace veyra {
namespace {

using namespace singbox_test;

// VEYRA_SOURCE_DIR is a string literal joined with the directory literal at compile time, so
// golden files are read from the source tree.
QString goldenPath(const char* name) {
    return QStringLiteral(VEYRA_SOURCE_DIR "/tests/services/singbox/golden/") +
           QString::fromLatin1(name) + QStringLiteral(".json");
}

QString readGolden(const char* name) {
    QFile file(goldenPath(name));
    // A missing file records a failure and returns empty text, so the comparison fails too without
    // stopping the other rows.
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing golden file " << name;
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// One row: node JSON as the server lists it, the user UUID text and the routing inputs passed to
// SingboxConfig::build; name also names the golden file and the test instance.
struct GoldenCase {
    const char* name;
    const char* node;
    const char* userUuid;
    RouteInputs inputs;
};

// Rows mix spellings the parser must take, such as port as number and as string, tls as a word and
// as 1, "skip-cert-verify" as a string, and an empty user UUID; designated initializers leave the
// other RouteInputs fields at their defaults and must follow declaration order.
const GoldenCase kGoldenCases[] = {
    {"vless_reality",
     R"({"id":1,"name":"香港 01","type":"vless","host":"hk1.example.net","port":443,
         "uuid":"11111111-2222-3333-4444-555555555555","flow":"xtls-rprx-vision","network":"tcp",
         "tls":"reality",
         "tls_settings":{"server_name":"www.microsoft.com",
                         "public_key":"jNXHt1yRo0vDuchQlIP6Z0ZvjT3KtzVI-T4E7RoLJS0",
                         "short_id":"6ba85179e30d4fc2","fingerprint":"safari"}})",
     "99999999-8888-7777-6666-555555555555",
     {.appDirectDomains = {QStringLiteral("qq.com")},
      .appProxyDomains = {QStringLiteral("openai.com"), QStringLiteral(".chatgpt.com")},
      .directRules = {QStringLiteral("example.cn"), QStringLiteral("10.1.0.0/16"),
                      QStringLiteral(".corp.example"), QStringLiteral("例子.中国")},
      .proxyRules = {QStringLiteral("github.com"), QStringLiteral("192.0.2.0/24")}}},
    {"vmess_ws_tls",
     R"({"id":2,"name":"日本 02","type":"vmess","host":"jp2.example.net","port":"8443",
         "uuid":"22222222-2222-3333-4444-555555555555","alter_id":0,"network":"ws",
         "ws_settings":{"path":"/ray","headers":{"Host":"cdn.example.net"}},"tls":1,
         "sni":"cdn.example.net"})",
     "",
     {.lanEnabled = true, .mode = ProxyMode::global, .tunMode = true}},
    {"trojan_grpc",
     R"({"id":3,"name":"美国 03","type":"trojan","host":"us3.example.net","port":443,
         "password":"trojan-secret","network":"grpc","service_name":"TunService",
         "fingerprint":"firefox"})",
     "acct",
     {.directRules = {QStringLiteral("lan.example")},
      .proxyRules = {QStringLiteral("blocked.example")},
      .mode = ProxyMode::direct}},
    {"shadowsocks",
     R"({"id":4,"name":"新加坡 04","type":"ss","host":"sg4.example.net","port":8388,
         "cipher":"chacha20-ietf-poly1305","password":"ss-secret"})",
     "acct",
     {}},
    {"hysteria2",
     R"({"id":5,"name":"台湾 05","type":"hysteria2","host":"tw5.example.net","port":443,
         "auth":"hy2-auth","up_mbps":100,"down_mbps":500,"allow_insecure":true,
         "sni":"hy.example.net"})",
     "acct",
     {.tunMode = true}},
    {"tuic",
     R"({"id":6,"name":"韩国 06","type":"tuic","host":"kr6.example.net","port":8443,
         "uuid":"66666666-2222-3333-4444-555555555555","password":"tuic-secret",
         "congestion_control":"cubic"})",
     "acct",
     {.appProxyDomains = {QStringLiteral("youtube.com")}, .mode = ProxyMode::global}},
    {"anytls",
     R"({"id":7,"name":"德国 07","type":"anytls","host":"de7.example.net","port":443,
         "password":"anytls-secret","alpn":["h2"],"skip-cert-verify":"true",
         "sni":"any.example.net"})",
     "acct",
     {.lanEnabled = true}},
};

// Joins the shared fixture, which provides node() and kSecret, with a GoldenCase parameter.
class GoldenDocument : public SingboxConfigTest, public testing::WithParamInterface<GoldenCase> {};

TEST_P(GoldenDocument, MatchesByteForByte) {
    const GoldenCase& row = GetParam();
    const RouteInputs& in = row.inputs;
    const QString text =
        SingboxConfig::build(node(row.node), in.appDirectDomains, in.appProxyDomains,
                             in.directRules, in.proxyRules, in.lanEnabled, in.mode, in.tunMode,
                             QString::fromUtf8(row.userUuid), QString::fromLatin1(kSecret));
    // A newline is appended to the built text to match the golden file's final line, and both are
    // compared as std::string so gtest can print the two texts on mismatch.
    EXPECT_EQ(QString(text + u'\n').toStdString(), readGolden(row.name).toStdString());
}

// Each row's name becomes the instance suffix, as in
// Protocols/GoldenDocument.MatchesByteForByte/vless_reality, so names must be valid test names.
INSTANTIATE_TEST_SUITE_P(Protocols, GoldenDocument, testing::ValuesIn(kGoldenCases),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SingboxConfigTest, AutoSelectMatchesItsGoldenDocument) {
    // Three candidates of different protocols, with fewer fields than the per-protocol rows.
    const QList<Server> candidates = {
        node(R"({"id":11,"name":"自动 A","type":"vless","host":"a.example.net","port":443,
                 "network":"ws","tls":"tls","sni":"a-cdn.example.net"})"),
        node(R"({"id":12,"name":"自动 B","type":"trojan","host":"b.example.net","port":443})"),
        node(R"({"id":13,"name":"自动 C","type":"shadowsocks","host":"c.example.net",
                 "port":8388,"cipher":"aes-256-gcm","password":"ss-c"})"),
    };
    // Arguments in build's order: no app domains, one direct CIDR rule, no proxy rules, LAN off,
    // rules mode and TUN off.
    const QString text = SingboxConfig::buildAutoSelect(
        candidates, {}, {}, {QStringLiteral("192.168.50.0/24")}, {}, false, ProxyMode::rules, false,
        QStringLiteral("acct-uuid"), QString::fromLatin1(kSecret));
    EXPECT_EQ(QString(text + u'\n').toStdString(), readGolden("auto_select").toStdString());
}

}  // namespace
}  // namespace veyra
