// The built veyra-admin's singbox command, checked against the engine document golden files.
#include "core/build_settings.h"
#include "core/json.h"
#include "support/admin_run.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veyra {
namespace {

constexpr char kSecret[] = "0123456789abcdef0123456789abcdef";

using test::AdminRun;
using test::runAdmin;

QByteArray golden(const char* name) {
    QFile file(QStringLiteral(VEYRA_SOURCE_DIR "/tests/services/singbox/golden/") +
               QString::fromLatin1(name) + QStringLiteral(".json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class VeyraAdminSingbox : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString write(const char* name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(VeyraAdminSingbox, OneNodeWithRuleFilesAndRoutesPrintsTheClientsDocument) {
    const QString nodes = write("nodes.json", R"([{"id":1,"name":"香港 01","type":"vless",
        "host":"hk1.example.net","port":443,"uuid":"11111111-2222-3333-4444-555555555555",
        "flow":"xtls-rprx-vision","network":"tcp","tls":"reality",
        "tls_settings":{"server_name":"www.microsoft.com",
                        "public_key":"jNXHt1yRo0vDuchQlIP6Z0ZvjT3KtzVI-T4E7RoLJS0",
                        "short_id":"6ba85179e30d4fc2","fingerprint":"safari"}}])");
    const QString direct =
        write("direct.txt", "  example.cn \n10.1.0.0/16\n\n.corp.example\r\n例子.中国\n");
    const QString proxy = write("proxy.txt", "github.com\n   \n192.0.2.0/24");
    // Disabled routes give nothing; a route without an action sends its domains through the proxy.
    const QString routes = write("routes.json", R"([
        {"id":"a","name":"OpenAI","domains":["openai.com",".chatgpt.com"],"enabled":true},
        {"id":"b","name":"QQ","domains":["qq.com"],"action":"direct","enabled":true},
        {"id":"c","name":"关闭","domains":["off.example"],"action":"direct","enabled":false}])");

    const AdminRun run = runAdmin(
        {QStringLiteral("singbox"), QStringLiteral("--uuid"),
         QStringLiteral("99999999-8888-7777-6666-555555555555"), QStringLiteral("--secret"),
         QString::fromLatin1(kSecret), QStringLiteral("--direct-rules"), direct,
         QStringLiteral("--proxy-rules"), proxy, QStringLiteral("--app-routes"), routes, nodes});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out.toStdString(), golden("vless_reality").toStdString());
}

TEST_F(VeyraAdminSingbox, ModeAndSwitchesReachTheDocument) {
    const QString nodes = write("nodes.json", R"([{"id":2,"name":"日本 02","type":"vmess",
        "host":"jp2.example.net","port":"8443","uuid":"22222222-2222-3333-4444-555555555555",
        "alter_id":0,"network":"ws","ws_settings":{"path":"/ray","headers":{"Host":"cdn.example.net"}},
        "tls":1,"sni":"cdn.example.net"}])");
    const AdminRun run =
        runAdmin({QStringLiteral("singbox"), QStringLiteral("--tun"), QStringLiteral("--mode"),
                  QStringLiteral("global"), QStringLiteral("--lan"), QStringLiteral("--secret"),
                  QString::fromLatin1(kSecret), nodes});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out.toStdString(), golden("vmess_ws_tls").toStdString());
}

TEST_F(VeyraAdminSingbox, SeveralNodesBecomeAnAutomaticSelectionInOrder) {
    const QString nodes = write("nodes.json", R"([
        {"id":11,"name":"自动 A","type":"vless","host":"a.example.net","port":443,
         "network":"ws","tls":"tls","sni":"a-cdn.example.net"},
        {"id":12,"name":"自动 B","type":"trojan","host":"b.example.net","port":443},
        {"id":13,"name":"自动 C","type":"shadowsocks","host":"c.example.net","port":8388,
         "cipher":"aes-256-gcm","password":"ss-c"}])");
    const QString direct = write("direct.txt", "192.168.50.0/24\n");
    const AdminRun run =
        runAdmin({QStringLiteral("singbox"), QStringLiteral("--uuid"), QStringLiteral("acct-uuid"),
                  QStringLiteral("--secret"), QString::fromLatin1(kSecret),
                  QStringLiteral("--direct-rules"), direct, nodes});
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();

    // The tool writes this build's check address; the golden file a fixed one.
    Json printed = Json::parse(run.out.toStdString());
    Json& url = printed.at("outbounds").at(0).at("url");
    EXPECT_EQ(url, toStdString(BuildSettings::current().engineCheckUrl));
    Json expected = Json::parse(golden("auto_select").toStdString());
    url = expected.at("outbounds").at(0).at("url");
    EXPECT_EQ(printed.dump(2), expected.dump(2));
}

TEST_F(VeyraAdminSingbox, WithoutASecretEachRunMakesANewOne) {
    const QString nodes = write("nodes.json", R"([{"type":"ss","host":"s.example","port":8388}])");
    const QRegularExpression hex(QStringLiteral("^[0-9a-f]{32}$"));
    QStringList secrets;
    for (int i = 0; i < 2; ++i) {
        const AdminRun run = runAdmin({QStringLiteral("singbox"), nodes});
        ASSERT_EQ(run.exitCode, 0) << run.err.constData();
        const Json document = Json::parse(run.out.toStdString());
        secrets.append(
            toQString(document.at("experimental").at("clash_api").at("secret").get<std::string>()));
        EXPECT_TRUE(hex.match(secrets.constLast()).hasMatch());
    }
    EXPECT_NE(secrets.at(0), secrets.at(1));
}

TEST_F(VeyraAdminSingbox, BadInputsFailWithTheirExitCodes) {
    const QString nodes = write("nodes.json", R"([{"type":"ss","host":"s.example","port":8388}])");
    const QString empty = write("empty.json", "[]");
    const QString object = write("object.json", R"({"type":"ss"})");
    const QString brokenReality =
        write("reality.json", R"([{"type":"vless","host":"v","port":1,"tls":"reality",
                             "tls_settings":"pbk"}])");
    const struct {
        QStringList arguments;
        int exitCode;
    } cases[] = {
        {{QStringLiteral("--mode"), QStringLiteral("fast"), nodes}, 2},
        {{}, 2},
        {{nodes, nodes}, 2},
        {{empty}, 1},
        {{object}, 1},
        {{brokenReality}, 1},
        {{QStringLiteral("--direct-rules"), empty + QStringLiteral(".missing"), nodes}, 1},
    };
    for (const auto& row : cases) {
        const AdminRun run = runAdmin(QStringList{QStringLiteral("singbox")} + row.arguments);
        EXPECT_EQ(run.exitCode, row.exitCode) << row.arguments.join(u' ').toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
}

}  // namespace
}  // namespace veyra
