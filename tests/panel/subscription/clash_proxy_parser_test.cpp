/*
 * Tests ClashProxyParser, whose parseServerList reads a YAML subscription's proxies list into
 * Server values, or otherwise returns a message explaining why no nodes came out. Most tests wrap
 * entries in a proxies flow sequence and inspect the ClashParseResult: the kept servers plus an
 * optional message. Fields and fieldsOf flatten a Server's accessors into one comparable value,
 * and PrintTo makes a mismatch readable. The cases fix per-type field mapping and defaults, which
 * entries are skipped, how ids follow list position, which message each empty or broken input
 * gets, and the limits on node count and document size.
 */
#include "panel/subscription/clash_proxy_parser.h"
#include "core/error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace veyra {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Wraps a literal as a present optional, so table rows can put text("x") beside none.
std::optional<QString> text(const char* value) {
    return QString::fromUtf8(value);
}
// Short alias for nullopt, which keeps the 17-value table rows readable.
constexpr std::nullopt_t none = std::nullopt;

ClashParseResult parse(const char* yaml) {
    return ClashProxyParser().parseServerList(QString::fromUtf8(yaml));
}

std::string messageOf(const ClashParseResult& result) {
    return result.message.value_or(QStringLiteral("<none>")).toStdString();
}

// The fields of Server in their order, as one comparable value.
struct Fields {
    std::string name, type, host;
    qint64 port;
    std::optional<QString> uuid;
    std::optional<qint64> alterId;
    std::optional<QString> cipher, network, path, hostHeader, tls, sni, fingerprint, publicKey,
        realityShortId, flow, password;
    // The defaulted comparison checks every member. An unexpected extra value, such as a tls where
    // none is expected, therefore fails the case.
    bool operator==(const Fields&) const = default;
};

Fields fieldsOf(const Server& s) {
    return {s.name().toStdString(),
            s.type().toStdString(),
            s.host().toStdString(),
            s.port(),
            s.uuid(),
            s.alterId(),
            s.cipher(),
            s.network(),
            s.path(),
            s.hostHeader(),
            s.tls(),
            s.sni(),
            s.fingerprint(),
            s.publicKey(),
            s.realityShortId(),
            s.flow(),
            s.password()};
}

// gtest finds this overload by argument-dependent lookup and uses it when a Fields comparison
// fails. Absent optionals print as none and present ones are quoted, so an empty string shows as
// "".
void PrintTo(const Fields& f, std::ostream* os) {
    const auto show = [](const std::optional<QString>& v) {
        return v ? "\"" + v->toStdString() + "\"" : std::string("none");
    };
    *os << f.name << "|" << f.type << "|" << f.host << ":" << f.port << " uuid=" << show(f.uuid)
        << " alterId=" << (f.alterId ? std::to_string(*f.alterId) : "none")
        << " cipher=" << show(f.cipher) << " network=" << show(f.network)
        << " path=" << show(f.path) << " hostHeader=" << show(f.hostHeader)
        << " tls=" << show(f.tls) << " sni=" << show(f.sni) << " fp=" << show(f.fingerprint)
        << " pbk=" << show(f.publicKey) << " sid=" << show(f.realityShortId)
        << " flow=" << show(f.flow) << " password=" << show(f.password);
}

// Defaults fill what an entry omits. A missing name becomes "Node 1" after the entry's position, a
// quoted port such as '8443' counts, and ss without a cipher gets aes-256-gcm. A missing password
// gives an empty string for ss and anytls, and a missing uuid gives one for vmess and vless.
TEST(ClashProxyParserTest, MapsEachSupportedTypeByItsTable) {
    struct Case {
        const char* entry;  // one flow mapping
        Fields expected;
    };
    // For vmess and vless, tls true or 'true' gives "tls", or "reality" when reality-opts holds a
    // public key; tls false leaves none, and vmess alterId defaults to 0 and accepts alter_id as
    // text. Network defaults to tcp for those two types, grpc puts the service name into path, ws
    // reads only ws-opts, and a non-mapping ws-opts or reality-opts is ignored. For anytls,
    // servername wins over sni and tls text is kept as written.
    const Case cases[] = {
        {"{name: s, type: ss, server: a.example, port: 8388, cipher: chacha20-ietf-poly1305, "
         "password: pw}",
         {"s", "ss", "a.example", 8388, none, none, text("chacha20-ietf-poly1305"), none, none,
          none, none, none, none, none, none, none, text("pw")}},
        {"{type: ss, server: a, port: '8443'}",
         {"Node 1", "ss", "a", 8443, none, none, text("aes-256-gcm"), none, none, none, none, none,
          none, none, none, none, text("")}},
        {"{name: m, type: vmess, server: v, port: 443, uuid: U, alterId: 2, network: ws, "
         "ws-opts: {path: /ws, headers: {Host: cdn.example}}, tls: true, servername: sni.example}",
         {"m", "vmess", "v", 443, text("U"), 2, none, text("ws"), text("/ws"), text("cdn.example"),
          text("tls"), text("sni.example"), none, none, none, none, none}},
        {"{name: m, type: vmess, server: v, port: 443, alter_id: '3', tls: 'true', "
         "ws-opts: [not, a, map]}",
         {"m", "vmess", "v", 443, text(""), 3, none, text("tcp"), none, none, text("tls"), none,
          none, none, none, none, none}},
        {"{name: m, type: vmess, server: v, port: 443, uuid: U, tls: false}",
         {"m", "vmess", "v", 443, text("U"), 0, none, text("tcp"), none, none, none, none, none,
          none, none, none, none}},
        {"{name: t, type: trojan, server: t, port: 443, password: p, sni: t.example}",
         {"t", "trojan", "t", 443, none, none, none, none, none, none, none, text("t.example"),
          none, none, none, none, text("p")}},
        {"{name: r, type: vless, server: r, port: 443, uuid: U, tls: true, servername: s.example,"
         " client-fingerprint: chrome, flow: xtls-rprx-vision,"
         " reality-opts: {public-key: PBK, short-id: ab}}",
         {"r", "vless", "r", 443, text("U"), none, none, text("tcp"), none, none, text("reality"),
          text("s.example"), text("chrome"), text("PBK"), text("ab"), text("xtls-rprx-vision"),
          none}},
        {"{name: r, type: vless, server: r, port: 443, uuid: U, tls: true, reality-opts: {}}",
         {"r", "vless", "r", 443, text("U"), none, none, text("tcp"), none, none, text("tls"), none,
          none, none, none, none, none}},
        {"{name: r, type: vless, server: r, port: 443, tls: 'true', reality-opts: x}",
         {"r", "vless", "r", 443, text(""), none, none, text("tcp"), none, none, text("tls"), none,
          none, none, none, none, none}},
        {"{name: g, type: vless, server: g, port: 443, network: grpc,"
         " grpc-opts: {grpc-service-name: svc}}",
         {"g", "vless", "g", 443, text(""), none, none, text("grpc"), text("svc"), none, none, none,
          none, none, none, none, none}},
        {"{name: w, type: vless, server: w, port: 443, network: ws, grpc-opts: "
         "{grpc-service-name: svc}, ws-opts: {path: /p, headers: {Host: h}}}",
         {"w", "vless", "w", 443, text(""), none, none, text("ws"), text("/p"), text("h"), none,
          none, none, none, none, none, none}},
        {"{name: n, type: anytls, server: n, port: 443, password: p, sni: z}",
         {"n", "anytls", "n", 443, none, none, none, none, none, none, none, text("z"), none, none,
          none, none, text("p")}},
        {"{name: n, type: anytls, server: n, port: 443, servername: y, sni: z, tls: '1'}",
         {"n", "anytls", "n", 443, none, none, none, none, none, none, text("1"), text("y"), none,
          none, none, none, text("")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case is one entry, so every supported row gets id 1, the default rate "1.0" and no
        // message.
        const ClashParseResult result = parse((std::string("proxies: [") + c.entry + "]").c_str());
        ASSERT_EQ(result.servers.size(), 1) << messageOf(result);
        EXPECT_EQ(fieldsOf(result.servers.front()), c.expected);
        EXPECT_EQ(result.servers.front().id(), 1);
        EXPECT_EQ(result.servers.front().rate(), QStringLiteral("1.0"));
        EXPECT_FALSE(result.message);
    }
}

TEST(ClashProxyParserTest, SkipsEntriesItCannotUse) {
    // Entries need a positive whole-number port (443.0 and 0 both fail), a non-empty server text
    // and a known type. A lone dropped entry yields the unsupported-protocol message counting 1,
    // not a parse failure.
    const char* skipped[] = {
        "{type: ss, port: 443}",  // no server
        "{type: ss, server: a}",  // no port
        "{type: ss, server: a, port: 0}",
        "{type: ss, server: a, port: x}",
        "{type: ss, server: a, port: 443.0}",
        "{type: ss, server: '', port: 443}",
        "{type: hysteria2, server: a, port: 443}",
        "{type: VMESS, server: a, port: 443}",  // types match exactly
        "{server: a, port: 443}",
    };
    for (const char* entry : skipped) {
        SCOPED_TRACE(entry);
        const ClashParseResult result = parse((std::string("proxies: [") + entry + "]").c_str());
        EXPECT_TRUE(result.servers.isEmpty());
        EXPECT_THAT(messageOf(result), StartsWith("节点协议暂不支持（共 1 个"));
    }
}

TEST(ClashProxyParserTest, KeepsSupportedEntriesWithTheirPositionsAsIds) {
    // Only ss and trojan are kept here.
    const ClashParseResult result = parse(R"(
proxies:
  - {name: a, type: hysteria2, server: h, port: 1}
  - {name: b, type: ss, server: s, port: 2}
  - {name: c, type: tuic, server: t, port: 3}
  - {name: d, type: trojan, server: t, port: 4}
)");
    std::vector<std::pair<qint64, std::string>> kept;
    for (const Server& server : result.servers) {
        kept.emplace_back(server.id(), server.name().toStdString());
    }
    // Ids are 1-based positions in the original list, not in the kept one, so the survivors get 2
    // and 4. Partial success carries no message.
    EXPECT_THAT(kept, ElementsAre(std::pair<qint64, std::string>{2, "b"},
                                  std::pair<qint64, std::string>{4, "d"}));
    EXPECT_FALSE(result.message);
    // raw() keeps the entry's original mapping, with port still the number 2.
    EXPECT_EQ(result.servers.front().raw()["port"], 2);
    EXPECT_EQ(result.servers.front().raw()["type"], "ss");
}

TEST(ClashProxyParserTest, ExplainsWhyThereAreNoNodes) {
    struct Case {
        const char* yaml;
        const char* message;
    };
    // A blank or comment-only text is empty content, while a mapping whose proxies list is
    // missing, null or empty gets the no-nodes message. When every entry is unsupported, the
    // message counts all entries but lists at most five types, using ? for an entry without a
    // type, as the six-entry case shows.
    const Case cases[] = {
        {"", "订阅内容为空"},
        {"# nothing here\n", "订阅内容为空"},
        {"proxies: []", "账号暂无可用节点（proxies 列表为空，请检查套餐或权限）"},
        {"proxies:\n", "账号暂无可用节点（proxies 列表为空，请检查套餐或权限）"},
        {"port: 7890\n", "账号暂无可用节点（proxies 列表为空，请检查套餐或权限）"},
        {"proxies:\n  - {type: hysteria2, server: a, port: 1}\n"
         "  - {type: hysteria2, server: b, port: 2}\n  - {type: hysteria2, server: c, port: 3}\n",
         "节点协议暂不支持（共 3 个，类型: hysteria2, hysteria2, hysteria2）"},
        {"proxies: [{type: a}, {type: b}, {server: x}, {type: d}, {type: e}, {type: f}]",
         "节点协议暂不支持（共 6 个，类型: a, b, ?, d, e）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaml);
        const ClashParseResult result = parse(c.yaml);
        EXPECT_TRUE(result.servers.isEmpty());
        EXPECT_EQ(messageOf(result), c.message);
    }
}

TEST(ClashProxyParserTest, AnUnreadableDocumentBecomesAParseFailureMessage) {
    struct Case {
        const char* yaml;
        const char* message;
    };
    // Structural problems become a "parse failed" message with a reason instead of a thrown error:
    // the top level is not a mapping, proxies is not a list, an entry is not a mapping, or a known
    // key has the wrong type. Entries are counted from 1, and one bad entry fails the whole list
    // even after a valid one. Errors from Server and from the YAML reader keep their own text
    // after the same prefix.
    const Case cases[] = {
        {"- a\n- b\n", "节点解析失败: 订阅内容的顶层不是映射"},
        {"just text", "节点解析失败: 订阅内容的顶层不是映射"},
        {"proxies: {a: 1}", "节点解析失败: proxies 不是列表"},
        {"proxies: [plain]", "节点解析失败: 第 1 个节点不是映射"},
        {"proxies: [{type: ss, server: a, port: 1}, {name: 2024, type: ss, server: a, port: 1}]",
         "节点解析失败: 第 2 个节点的 name 不是字符串"},
        {"proxies: [{type: [ss], server: a, port: 1}]",
         "节点解析失败: 第 1 个节点的 type 不是字符串"},
        {"proxies: [{type: ss, server: 10, port: 1}]",
         "节点解析失败: 第 1 个节点的 server 不是字符串"},
        {"proxies: [{type: ss, server: a, port: 1, password: [x]}]",
         "节点解析失败: 面板数据格式错误：Server.password 应为文本"},
        {"proxies: [a, b\n", "节点解析失败: YAML 格式错误（第 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaml);
        const ClashParseResult result = parse(c.yaml);
        EXPECT_TRUE(result.servers.isEmpty());
        EXPECT_THAT(messageOf(result), StartsWith(c.message));
    }
}

TEST(ClashProxyParserTest, BoundsTheNodeCount) {
    // Four empty mappings exceed maxNodes 3 and fail whatever they contain, while three stay
    // within the limit and are reported as unsupported with type ?. parse reports the same
    // overflow by throwing AppError.
    ClashParseLimits limits;
    limits.maxNodes = 3;
    const QString four = QStringLiteral("proxies: [{}, {}, {}, {}]");
    EXPECT_EQ(ClashProxyParser(limits).parseServerList(four).message,
              QStringLiteral("节点解析失败: 节点数量过多（4 个，上限 3 个）"));
    EXPECT_THROW(ClashProxyParser(limits).parse(four), AppError);
    EXPECT_EQ(
        ClashProxyParser(limits).parseServerList(QStringLiteral("proxies: [{}, {}, {}]")).message,
        QStringLiteral("节点协议暂不支持（共 3 个，类型: ?, ?, ?）"));
}

TEST(ClashProxyParserTest, AnAliasBombOrAnOversizedDocumentFailsWithAMessage) {
    // Ten levels, a through j, each alias the previous one ten times, so j alone expands to 10^10
    // scalars. The usable proxies entry shows that the complexity limit wins over an otherwise
    // valid document.
    std::string bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
    for (char level = 'b'; level <= 'j'; ++level) {
        const std::string below = std::string("*") + char(level - 1);
        bomb += std::string(1, level) + ": &" + level + " [" + below;
        for (int i = 1; i < 10; ++i) {
            bomb += ", " + below;
        }
        bomb += "]\n";
    }
    bomb += "proxies: [{type: ss, server: a, port: 1}]\n";
    EXPECT_THAT(messageOf(parse(bomb.c_str())), StartsWith("节点解析失败: 订阅内容过于复杂"));

    QString oversized = QStringLiteral("proxies: []\n");
    // 16 MiB of spaces after a valid prefix puts the text past the reader's default size limit.
    oversized += QString(16 * 1024 * 1024, u' ');
    EXPECT_THAT(messageOf(ClashProxyParser().parseServerList(oversized)),
                StartsWith("节点解析失败: 订阅内容过大"));
}

}  // namespace
}  // namespace veyra
