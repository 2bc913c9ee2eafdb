// The built veyra-admin's "sub" commands, run as the operator runs them.
#include "core/json.h"
#include "support/admin_run.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veyra {
namespace {

using test::AdminRun;
using test::runAdmin;

// Parses exactly the bytes of the output, using a pointer range rather than relying on a
// terminator.
Json jsonOf(const QByteArray& out) {
    return Json::parse(out.constData(), out.constData() + out.size());
}

// The hysteria2 entry is skipped, so two servers are expected. They keep the ids of their
// positions (1 and 3), not consecutive numbers. The port "8443" is given as text, and tls true
// together with reality-opts is expected to come out as "reality".
const char kClashDocument[] = R"(proxies:
  - {name: "香港 01", type: vless, server: hk.example, port: "8443", uuid: U, tls: true,
     servername: s.example, reality-opts: {public-key: PBK, short-id: ab}}
  - {name: skipped, type: hysteria2, server: h.example, port: 443}
  - {name: 美国, type: ss, server: us.example, port: 8388, password: pw}
)";

// write uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in functions
// that return void. The files live in m_dir, a temporary directory.
class AdminSubCommandTest : public ::testing::Test {
protected:
    QString write(const char* name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

// The email is given in different letter case for encrypt and for decode, and decode is still
// expected to succeed. The expected dump fixes the defaults for the first server, such as the tcp
// network and the "1.0" rate, and the ss server gets aes-256-gcm as its cipher.
TEST_F(AdminSubCommandTest, EncryptsForAnAccountAndDecodesAsTheClientReads) {
    const AdminRun encrypted = runAdmin(
        {QStringLiteral("sub"), QStringLiteral("encrypt"), QStringLiteral("--salt"),
         QStringLiteral("S4lt"), QStringLiteral("--email"), QStringLiteral("User@Example.com")},
        kClashDocument);
    ASSERT_EQ(encrypted.exitCode, 0) << encrypted.err.toStdString();
    const QString body = write("body.txt", encrypted.out);

    const AdminRun decoded =
        runAdmin({QStringLiteral("sub"), QStringLiteral("decode"), QStringLiteral("--salt"),
                  QStringLiteral("S4lt"), QStringLiteral("--email"),
                  QStringLiteral("user@example.com"), body});
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    const Json result = jsonOf(decoded.out);

    EXPECT_TRUE(result["error"].is_null());
    ASSERT_EQ(result["servers"].size(), 2u);
    EXPECT_EQ(result["servers"][0].dump(),
              R"({"id":1,"name":"香港 01","type":"vless","host":"hk.example","port":8443,)"
              R"("rate":"1.0","uuid":"U","alterId":null,"cipher":null,"network":"tcp",)"
              R"("path":null,"hostHeader":null,"tls":"reality","sni":"s.example",)"
              R"("fingerprint":null,"publicKey":"PBK","realityShortId":"ab","flow":null,)"
              R"("password":null})");
    EXPECT_EQ(result["servers"][1]["id"], 3);
    EXPECT_EQ(result["servers"][1]["cipher"], "aes-256-gcm");
}

// A document with no supported proxies is not a failed run: the exit code is 0, and the reason is
// in the error field with an empty server list.
TEST_F(AdminSubCommandTest, ReportsTheClientsErrorText) {
    const QString plain =
        write("plain.yaml", "proxies:\n  - {type: hysteria2, server: h, port: 1}\n");
    const AdminRun unsupported = runAdmin(
        {QStringLiteral("sub"), QStringLiteral("decode"), QStringLiteral("--plain"), plain});
    ASSERT_EQ(unsupported.exitCode, 0) << unsupported.err.toStdString();
    EXPECT_EQ(
        jsonOf(unsupported.out),
        Json::parse(R"({"servers": [], "error": "节点协议暂不支持（共 1 个，类型: hysteria2）"})"));

    const AdminRun encrypted =
        runAdmin({QStringLiteral("sub"), QStringLiteral("encrypt"), QStringLiteral("--salt"),
                  QStringLiteral("S4lt"), QStringLiteral("--email"),
                  QStringLiteral("a@example.com"), plain});
    ASSERT_EQ(encrypted.exitCode, 0);
    // Decoding with the wrong salt also exits with 0, reporting the failure through the error
    // field rather than the exit code.
    const AdminRun wrongSalt = runAdmin(
        {QStringLiteral("sub"), QStringLiteral("decode"), QStringLiteral("--salt"),
         QStringLiteral("other"), QStringLiteral("--email"), QStringLiteral("a@example.com")},
        encrypted.out);
    ASSERT_EQ(wrongSalt.exitCode, 0);
    const Json result = jsonOf(wrongSalt.out);
    EXPECT_TRUE(result["servers"].empty());
    EXPECT_FALSE(result["error"].is_null());
}

// Exit code 2 is expected for a missing sub-command, for the unknown "pack", and for encrypt
// without --email.
TEST_F(AdminSubCommandTest, RefusesIncompleteCommandLines) {
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("sub")},
          QStringList{QStringLiteral("sub"), QStringLiteral("pack")},
          QStringList{QStringLiteral("sub"), QStringLiteral("encrypt"), QStringLiteral("--salt"),
                      QStringLiteral("S")}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        EXPECT_EQ(runAdmin(arguments).exitCode, 2);
    }
}

}  // namespace
}  // namespace veyra
