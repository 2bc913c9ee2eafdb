// Routing settings per row, and the inbounds and route object they must produce.
#include "services/singbox/singbox_config.h"
#include "singbox_test_support.h"

#include <QRegularExpression>

namespace veyra {
namespace {

using namespace singbox_test;

// Builds a full document for one set of routing inputs around a fixed shadowsocks node, with no
// account id and the shared secret. It returns the whole document so tests can read either route
// or inbounds.
Json builtDocument(const RouteInputs& in) {
    const Server server = node(R"({"type":"ss","host":"s.example","port":8388})");
    const QString text = SingboxConfig::build(server, in.appDirectDomains, in.appProxyDomains,
                                              in.directRules, in.proxyRules, in.lanEnabled, in.mode,
                                              in.tunMode, QString(), QString::fromLatin1(kSecret));
    return Json::parse(toStdString(text));
}

constexpr char kLeadingRules[] =
    R"({"action":"sniff"},{"protocol":"dns","action":"hijack-dns"},
       {"ip_cidr":["127.0.0.0/8","10.0.0.0/8","172.16.0.0/12","192.168.0.0/16","100.64.0.0/10"],
        "outbound":"direct"})";

// One row: routing inputs, the rules expected after the leading three, the expected final
// outbound, and whether auto_detect_interface must appear. Only the TUN row sets that flag.
struct RouteCase {
    const char* name;
    RouteInputs inputs;
    const char* laterRules;  // the rules after the three that always lead
    const char* final;
    bool autoDetectInterface;
};

// Traced: rules mode alone adds the .cn rule, while global and direct add none, and final is
// direct only in direct mode. Domains gain a leading dot, duplicates stay, empty entries vanish
// and proxy CIDRs never appear. The order is app proxy, app direct, proxy domains, direct domains,
// then direct CIDRs.
const RouteCase kRouteCases[] = {
    {"RulesModeWithNothingKeepsTheCnRule",
     {},
     R"({"domain_suffix":[".cn"],"outbound":"direct"})",
     "proxy",
     false},
    {"GlobalModeWithNothing", {.mode = ProxyMode::global}, "", "proxy", false},
    {"DirectModeWithNothingEndsDirect", {.mode = ProxyMode::direct}, "", "direct", false},
    {"ProxyCidrIsDroppedDirectCidrComesLast",
     {.directRules = {QStringLiteral("10.0.0.0/8")},
      .proxyRules = {QStringLiteral("10.0.0.0/8")},
      .mode = ProxyMode::global},
     R"({"ip_cidr":["10.0.0.0/8"],"outbound":"direct"})",
     "proxy",
     false},
    {"DomainsAreDottedAndKeptTwice",
     {.directRules = {QStringLiteral("example.com"), QStringLiteral(".example.com")}},
     R"({"domain_suffix":[".cn",".example.com",".example.com"],"outbound":"direct"})",
     "proxy",
     false},
    {"EverySourceInItsPlace",
     {.appDirectDomains = {QStringLiteral(".b.example")},
      .appProxyDomains = {QStringLiteral("a.example")},
      .directRules = {QStringLiteral("d.example"), QString(), QStringLiteral("198.51.100.0/24"),
                      QStringLiteral("例子.中国")},
      .proxyRules = {QStringLiteral("c.example"), QString(), QStringLiteral("192.0.2.0/24")},
      .mode = ProxyMode::direct,
      .tunMode = true},
     R"({"domain_suffix":[".a.example"],"outbound":"proxy"},
        {"domain_suffix":[".b.example"],"outbound":"direct"},
        {"domain_suffix":[".c.example"],"outbound":"proxy"},
        {"domain_suffix":[".d.example",".例子.中国"],"outbound":"direct"},
        {"ip_cidr":["198.51.100.0/24"],"outbound":"direct"})",
     "direct",
     true},
};

class RouteTable : public testing::TestWithParam<RouteCase> {};

TEST_P(RouteTable, BuildsTheExpectedRouteObject) {
    const RouteCase& row = GetParam();
    // An empty laterRules is false at its first character, so no trailing comma is added and the
    // array holds only the leading rules.
    const std::string rules =
        std::string(kLeadingRules) + (*row.laterRules ? std::string(",") + row.laterRules : "");
    Json expected = Json::object();
    // Every row expects this default domain resolver, so it is set here rather than in the table.
    expected["default_domain_resolver"] = "ali";
    expected["rules"] = Json::parse("[" + rules + "]");
    expected["final"] = row.final;
    if (row.autoDetectInterface) {
        expected["auto_detect_interface"] = true;
    }
    EXPECT_EQ(builtDocument(row.inputs).at("route").dump(2), expected.dump(2));
}

INSTANTIATE_TEST_SUITE_P(Settings, RouteTable, testing::ValuesIn(kRouteCases),
                         [](const testing::TestParamInfo<RouteCase>& info) {
                             return std::string(info.param.name);
                         });

constexpr char kTun[] =
    R"({"type":"tun","tag":"tun-in","address":["172.19.0.1/30","fdfe:dcba:9876::1/126"],
        "mtu":9000,"auto_route":true,"strict_route":true})";

TEST(SingboxInbounds, TunComesFirstAndLanOpensTheMixedPort) {
    const Json tun = Json::parse(kTun);
    const Json local = Json::parse(
        R"({"type":"mixed","tag":"mixed-in","listen":"127.0.0.1","listen_port":10808})");
    const Json lan =
        Json::parse(R"({"type":"mixed","tag":"mixed-in","listen":"0.0.0.0","listen_port":10808})");
    const struct {
        bool lanEnabled;
        bool tunMode;
        Json expected;
    } cases[] = {
        {false, false, Json::array({local})},
        {true, false, Json::array({lan})},
        {false, true, Json::array({tun, local})},
        {true, true, Json::array({tun, lan})},
    };
    for (const auto& row : cases) {
        // Designated initializers leave the lists empty and the mode at rules, so only the two
        // flags vary.
        const Json inbounds =
            builtDocument({.lanEnabled = row.lanEnabled, .tunMode = row.tunMode}).at("inbounds");
        EXPECT_EQ(inbounds.dump(2), row.expected.dump(2))
            << "lan " << row.lanEnabled << " tun " << row.tunMode;
    }
}

TEST(SingboxDocument, KeepsNonAsciiTextAsItIs) {
    const QString text =
        SingboxConfig::build(node(R"({"type":"ss","host":"s.example","port":8388})"), {}, {},
                             {QStringLiteral("例子.中国")}, {}, false, ProxyMode::rules, false,
                             QString(), QString::fromLatin1(kSecret));
    EXPECT_TRUE(text.contains(QStringLiteral("\".例子.中国\""))) << text.toStdString();
}

// Two calls must each give 32 lowercase hex digits and must differ from each other.
TEST(SingboxClashApiSecret, IsFreshLowercaseHex) {
    const QString first = SingboxConfig::makeClashApiSecret();
    const QString second = SingboxConfig::makeClashApiSecret();
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    EXPECT_TRUE(hex.match(first).hasMatch());
    EXPECT_TRUE(hex.match(second).hasMatch());
    EXPECT_NE(first, second);
}

}  // namespace
}  // namespace veyra
