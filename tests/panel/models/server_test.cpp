/*
 * Tests Server::fromJson, which maps a panel node map onto typed fields. It is lenient with
 * scalars: integers given as text are read, numbers and booleans become text, and values that
 * cannot be read fall back to defaults. Several fields are taken from the first of a chain of
 * nested or top-level keys. Only arrays or objects where text is expected are errors, and the
 * message gives their nested path. The server keeps the whole node as raw(), and equality compares
 * that node.
 */
#include "panel/models/server.h"
#include "record_test_support.h"

#include <gmock/gmock.h>

namespace veyra {
namespace {

using test::formatErrorOf;
using test::formatMessage;
using test::json;

// Maps an absent optional to JSON null, so absent and present can be compared in one Json.
Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(toStdString(*text)) : Json(nullptr);
}

// Every field under its code name, none as null.
Json describe(const Server& s) {
    // Flattens every getter into one Json under its C++ name (alterId rather than alter_id), so
    // that each case can list only the fields it checks.
    return Json{{"id", s.id()},
                {"name", toStdString(s.name())},
                {"type", toStdString(s.type())},
                {"host", toStdString(s.host())},
                {"port", s.port()},
                {"rate", toStdString(s.rate())},
                {"uuid", textOrNull(s.uuid())},
                {"alterId", s.alterId() ? Json(*s.alterId()) : Json(nullptr)},
                {"cipher", textOrNull(s.cipher())},
                {"network", textOrNull(s.network())},
                {"path", textOrNull(s.path())},
                {"hostHeader", textOrNull(s.hostHeader())},
                {"tls", textOrNull(s.tls())},
                {"sni", textOrNull(s.sni())},
                {"fingerprint", textOrNull(s.fingerprint())},
                {"publicKey", textOrNull(s.publicKey())},
                {"realityShortId", textOrNull(s.realityShortId())},
                {"flow", textOrNull(s.flow())},
                {"password", textOrNull(s.password())},
                {"isReality", s.isReality()}};
}

struct NodeCase {
    const char* name;
    const char* node;
    const char* expected;  // the fields to check, under their code names
};

void PrintTo(const NodeCase& c, std::ostream* out) {
    *out << c.name;
}

class ServerFromJsonTest : public ::testing::TestWithParam<NodeCase> {};

// Only the keys listed in expected are compared. fields.at throws on a key that describe() lacks,
// so a misspelt expected key fails the test instead of being skipped. raw() must equal the input,
// including keys that are not mapped, such as tags and group_id.
TEST_P(ServerFromJsonTest, MapsTheNodeMap) {
    const Json node = json(GetParam().node);
    const Server server = Server::fromJson(node);
    const Json fields = describe(server);
    const Json expected = json(GetParam().expected);
    for (const auto& [key, value] : expected.items()) {
        EXPECT_EQ(fields.at(key), value) << "field " << key;
    }
    EXPECT_EQ(server.raw(), node);
}

// type is lowercased, and rate defaults to "1.0" even when null. Integers given as text are
// trimmed (" 2 " gives 2). Text that cannot be read as an integer gives 0 for id and port but null
// for alterId. Reals are refused even when whole (3.0 gives 0). tls 1 becomes "tls", 0 becomes
// "none", empty text or true becomes null, and "reality" sets isReality. Settings values that are
// not maps are skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerFromJsonTest,
    ::testing::Values(
        NodeCase{"empty map", "{}",
                 R"({"id": 0, "name": "", "type": "", "host": "", "port": 0, "rate": "1.0",
                     "uuid": null, "alterId": null, "cipher": null, "network": null,
                     "path": null, "hostHeader": null, "tls": null, "sni": null,
                     "fingerprint": null, "publicKey": null, "realityShortId": null,
                     "flow": null, "password": null, "isReality": false})"},
        NodeCase{"plain values",
                 R"({"id": 3, "name": "香港 01", "type": "VMess", "host": "hk.example",
                     "port": 443, "rate": "0.5", "uuid": "u-1", "alter_id": 0,
                     "cipher": "auto", "network": "ws", "flow": "xtls-rprx-vision",
                     "password": "pw", "tags": ["a"], "group_id": 2})",
                 R"({"id": 3, "name": "香港 01", "type": "vmess", "host": "hk.example",
                     "port": 443, "rate": "0.5", "uuid": "u-1", "alterId": 0,
                     "cipher": "auto", "network": "ws", "flow": "xtls-rprx-vision",
                     "password": "pw"})"},
        NodeCase{"integers given as text", R"({"id": "12", "port": "443", "alter_id": " 2 "})",
                 R"({"id": 12, "port": 443, "alterId": 2})"},
        NodeCase{"integers that cannot be read",
                 R"({"id": "x", "port": "x", "alter_id": "a", "rate": null})",
                 R"({"id": 0, "port": 0, "alterId": null, "rate": "1.0"})"},
        NodeCase{"reals are not integers here", R"({"id": 3.0, "port": 443.5})",
                 R"({"id": 0, "port": 0})"},
        NodeCase{"numbers and booleans as text",
                 R"({"name": 42, "rate": 1.5, "password": 123456, "uuid": true})",
                 R"({"name": "42", "rate": "1.5", "password": "123456", "uuid": "true"})"},
        NodeCase{"tls 1", R"({"tls": 1})", R"({"tls": "tls"})"},
        NodeCase{"tls 0", R"({"tls": 0})", R"({"tls": "none"})"},
        NodeCase{"tls empty text", R"({"tls": ""})", R"({"tls": null})"},
        NodeCase{"tls true", R"({"tls": true})", R"({"tls": null})"},
        NodeCase{"tls reality", R"({"tls": "reality"})",
                 R"({"tls": "reality", "isReality": true})"},
        NodeCase{"tls settings win over reality config",
                 R"({"tls_settings": {"server_name": "a.example", "fingerprint": "chrome"},
                     "reality_config": {"server_name": "b.example", "public_key": "pk"},
                     "server_name": "c.example", "reality_pbk": "top"})",
                 R"({"sni": "a.example", "fingerprint": "chrome", "publicKey": "top"})"},
        NodeCase{"reality config when tls settings is not a map",
                 R"({"tls_settings": "x", "reality_config": {"server_name": "b.example",
                     "public_key": "pk", "short_id": "ab"}})",
                 R"({"sni": "b.example", "publicKey": "pk", "realityShortId": "ab"})"},
        NodeCase{"top-level TLS fallbacks",
                 R"({"sni": "s.example", "fingerprint": "firefox", "reality_pbk": "pk",
                     "reality_short_id": "01"})",
                 R"({"sni": "s.example", "fingerprint": "firefox", "publicKey": "pk",
                     "realityShortId": "01"})"},
        NodeCase{"server_name before sni", R"({"server_name": "a", "sni": "b"})",
                 R"({"sni": "a"})"},
        NodeCase{"network settings path and Host header",
                 R"({"network_settings": {"path": "/ws", "headers": {"Host": "cdn.example"}},
                     "ws_settings": {"path": "/other"}, "service_name": "svc",
                     "host2": "h2.example"})",
                 R"({"path": "/ws", "hostHeader": "cdn.example"})"},
        NodeCase{"ws settings when network settings is not a map",
                 R"({"network_settings": [], "ws_settings": {"path": "/ws2"}})",
                 R"({"path": "/ws2"})"},
        NodeCase{"xhttp settings last", R"({"xhttp_settings": {"path": "/x"}})",
                 R"({"path": "/x"})"},
        NodeCase{"service name, then top-level path",
                 R"({"network_settings": {}, "service_name": "grpc-svc", "path": "/p"})",
                 R"({"path": "grpc-svc"})"},
        NodeCase{"top-level path last", R"({"path": "/p"})", R"({"path": "/p"})"},
        NodeCase{"headers not a map falls back to host2",
                 R"({"network_settings": {"headers": "Host: x"}, "host2": "h2"})",
                 R"({"hostHeader": "h2"})"},
        NodeCase{"headers without Host falls back to host2",
                 R"({"ws_settings": {"headers": {"host": "lower"}}, "host2": "h2"})",
                 R"({"hostHeader": "h2"})"}));

// Scalars are turned into text, but an array or object where text is expected fails, with the full
// nested key path in the message.
TEST(ServerFromJson, RefusesValuesThatHaveNoText) {
    const struct {
        const char* node;
        const char* message;
    } rows[] = {
        {"[]", "Server 应为对象"},
        {R"({"name": ["a"]})", "Server.name 应为文本"},
        {R"({"password": {"k": 1}})", "Server.password 应为文本"},
        {R"({"tls_settings": {"server_name": {}}})", "Server.tls_settings.server_name 应为文本"},
        {R"({"ws_settings": {"headers": {"Host": []}}})",
         "Server.ws_settings.headers.Host 应为文本"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(formatErrorOf([&] { Server::fromJson(json(row.node)); }),
                  formatMessage(row.message))
            << row.node;
    }
}

// The sni chain is tls_settings, then reality_config, then the top-level server_name, then sni.
// publicKey prefers the top-level reality_pbk. path runs through network_settings, ws_settings,
// xhttp_settings, service_name, then the top-level path. The Host header needs the exact key
// "Host", otherwise host2 is used.
TEST(ServerFromJson, AFallbackIsNotReadWhenAnEarlierSourceGivesAValue) {
    // A broken value behind one that is present does not matter, as the node works.
    const Server server = Server::fromJson(json(R"({"sni": "a", "server_name": "b"})"));
    // server_name comes before sni, so "b" wins. In the next call, the array under sni is never
    // read, so nothing is thrown.
    EXPECT_EQ(server.sni(), QStringLiteral("b"));
    EXPECT_NO_THROW(Server::fromJson(json(R"({"server_name": "b", "sni": ["x"]})")));
}

// Nodes that differ only in name compare unequal, so equality covers the whole node.
TEST(ServerEquality, ComparesTheWholeNode) {
    const Json node = json(R"({"id": 1, "name": "a", "host": "h", "port": 1})");
    Json renamed = node;
    renamed["name"] = "b";
    EXPECT_EQ(Server::fromJson(node), Server::fromJson(node));
    EXPECT_NE(Server::fromJson(node), Server::fromJson(renamed));
}

}  // namespace
}  // namespace veyra
