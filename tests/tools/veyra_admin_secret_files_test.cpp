// Secrets given to the built veyra-admin as files or on standard input, so that they stay out of
// the process list; the command-line forms keep working and give the same results.
#include "core/json.h"
#include "support/admin_run.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veyra {
namespace {

using namespace Qt::StringLiterals;
using test::AdminRun;
using test::runAdmin;

const QString kRelayKey = u"k3y-0f-the-relay"_s;
const QString kIv = u"0a1b2c3d4e5f6789"_s;

class VeyraAdminSecretFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

TEST_F(VeyraAdminSecretFiles, FileFormsGiveWhatTheCommandLineFormsGive) {
    const QString relayKeyFile = write(u"relay.key"_s, kRelayKey.toUtf8() + "\n");
    const QString saltFile = write(u"salt.txt"_s, "S4lt\r\n");
    const QString secretFile = write(u"secret.txt"_s, "0123456789abcdef0123456789abcdef\n");
    const QString uuidFile = write(u"uuid.txt"_s, "99999999-8888-7777-6666-555555555555");
    const QString nodes = write(u"nodes.json"_s, R"([{"type":"vless","host":"v.example",
        "port":443,"network":"tcp","tls":"tls","sni":"v.example"}])");
    const AdminRun sealed =
        runAdmin({u"sub"_s, u"encrypt"_s, u"--salt"_s, u"S4lt"_s, u"--email"_s, u"a@example.com"_s},
                 "proxies:\n  - {name: a, type: ss, server: s, port: 1, "
                 "password: pw}\n");
    ASSERT_EQ(sealed.exitCode, 0) << sealed.err.constData();
    const QString body = write(u"body.txt"_s, sealed.out);
    // Sealed with the openssl command line (see the relay wire vectors).
    const QByteArray sealedAnswer =
        R"({"_":"T305RUIUfYRRgC3B4m45nB/o7ZgNpMSbqEdARPyQyOTuPEssmlDPZ/su4oBuHbuA"})";

    struct Row {
        const char* what;
        QStringList onTheCommandLine;
        QStringList fromFiles;
        QByteArray standardInput;  // for the file form only
    };
    const QList<Row> rows{
        {"relay key",
         {u"relay"_s, u"encrypt"_s, u"--key"_s, kRelayKey, u"--iv"_s, kIv,
          u"/api/v1/getuserinfo?token=abc"_s},
         {u"relay"_s, u"encrypt"_s, u"--key-file"_s, relayKeyFile, u"--iv"_s, kIv,
          u"/api/v1/getuserinfo?token=abc"_s},
         {}},
        {"relay path with a token, from standard input",
         {u"relay"_s, u"encrypt"_s, u"--key"_s, kRelayKey, u"--iv"_s, kIv,
          u"/api/v1/getuserinfo?token=abc"_s},
         {u"relay"_s, u"encrypt"_s, u"--key-file"_s, relayKeyFile, u"--iv"_s, kIv, u"-"_s},
         "/api/v1/getuserinfo?token=abc\n"},
        {"relay answer, from standard input",
         {u"relay"_s, u"decrypt"_s, u"--key"_s, kRelayKey, u"--iv"_s, u"f0e1d2c3b4a59687"_s,
          QString::fromLatin1(sealedAnswer)},
         {u"relay"_s, u"decrypt"_s, u"--key-file"_s, relayKeyFile, u"--iv"_s, u"f0e1d2c3b4a59687"_s,
          u"-"_s},
         sealedAnswer},
        {"subscription salt",
         {u"sub"_s, u"decode"_s, u"--salt"_s, u"S4lt"_s, u"--email"_s, u"a@example.com"_s, body},
         {u"sub"_s, u"decode"_s, u"--salt-file"_s, saltFile, u"--email"_s, u"a@example.com"_s,
          body},
         {}},
        {"control secret and account uuid",
         {u"singbox"_s, u"--secret"_s, u"0123456789abcdef0123456789abcdef"_s, u"--uuid"_s,
          u"99999999-8888-7777-6666-555555555555"_s, nodes},
         {u"singbox"_s, u"--secret-file"_s, secretFile, u"--uuid-file"_s, uuidFile, nodes},
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const AdminRun given = runAdmin(row.onTheCommandLine);
        const AdminRun read = runAdmin(row.fromFiles, row.standardInput);
        ASSERT_EQ(given.exitCode, 0) << given.err.constData();
        ASSERT_EQ(read.exitCode, 0) << read.err.constData();
        EXPECT_EQ(read.out, given.out);
    }
}

TEST_F(VeyraAdminSecretFiles, TheKeyFileFromKeygenPacksAndUnpacks) {
    ASSERT_EQ(runAdmin({u"keygen"_s, u"--out"_s, path(u"keys"_s)}).exitCode, 0);
    const QString keyFile = path(u"keys/config.key"_s);
    QFile key(keyFile);
    ASSERT_TRUE(key.open(QIODevice::ReadOnly));
    const QString keyHex = QString::fromLatin1(key.readAll().trimmed());
    const QString payload = write(u"payload.json"_s, R"({"api_domains":["api.operator.test"]})");

    const AdminRun packed = runAdmin({u"config"_s, u"pack"_s, u"--key-file"_s, keyFile,
                                      u"--sign-key"_s, path(u"keys/signing.pem"_s), payload});
    ASSERT_EQ(packed.exitCode, 0) << packed.err.constData();
    const QString bin = write(u"config.bin"_s, packed.out);
    const AdminRun fromFile = runAdmin({u"config"_s, u"unpack"_s, u"--key-file"_s, keyFile,
                                        u"--public-key"_s, path(u"keys/signing.pub.pem"_s), bin});
    const AdminRun fromLine = runAdmin({u"config"_s, u"unpack"_s, u"--key"_s, keyHex,
                                        u"--public-key"_s, path(u"keys/signing.pub.pem"_s), bin});
    ASSERT_EQ(fromFile.exitCode, 0) << fromFile.err.constData();
    EXPECT_EQ(fromFile.out, fromLine.out);
    EXPECT_TRUE(fromFile.out.contains("api.operator.test"));
}

TEST_F(VeyraAdminSecretFiles, AmbiguousOrUnreadableSecretsAreRefusedUnquoted) {
    const QString keyFile = write(u"relay.key"_s, kRelayKey.toUtf8());
    const QString missing = path(u"missing.key"_s);
    struct Row {
        const char* what;
        QStringList arguments;
        int exitCode;
        QByteArray mentioned;  // in the one line on standard error
    };
    const QList<Row> rows{
        {"both forms",
         {u"relay"_s, u"encrypt"_s, u"--key"_s, kRelayKey, u"--key-file"_s, keyFile, u"--iv"_s, kIv,
          u"/x"_s},
         2,
         "--key-file"},
        {"neither form", {u"relay"_s, u"encrypt"_s, u"--iv"_s, kIv, u"/x"_s}, 2, "--key-file"},
        {"a file that is not there",
         {u"relay"_s, u"encrypt"_s, u"--key-file"_s, missing, u"--iv"_s, kIv, u"/x"_s},
         1,
         missing.toUtf8()},
        {"too many arguments, one of them a token",
         {u"relay"_s, u"encrypt"_s, u"--key-file"_s, keyFile, u"--iv"_s, kIv, u"/x"_s,
          u"tok-5ecret-42"_s},
         2,
         "参数过多"},
        {"a stray argument to a command without positionals",
         {u"keygen"_s, u"--out"_s, path(u"k"_s), u"tok-5ecret-42"_s},
         2,
         "参数过多"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const AdminRun run = runAdmin(row.arguments);
        EXPECT_EQ(run.exitCode, row.exitCode) << run.err.constData();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_EQ(run.err.count('\n'), 1) << run.err.constData();
        EXPECT_TRUE(run.err.contains(row.mentioned)) << run.err.constData();
        EXPECT_FALSE(run.err.contains("tok-5ecret-42")) << run.err.constData();
        EXPECT_FALSE(run.err.contains(kRelayKey.toUtf8())) << run.err.constData();
    }
}

TEST(VeyraAdminHelp, HelpAndReadmeNameEveryFileForm) {
    const AdminRun help = runAdmin({u"--help"_s});
    ASSERT_EQ(help.exitCode, 0);
    QFile readme(QStringLiteral(VEYRA_SOURCE_DIR "/tools/veyra-admin/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QByteArray readmeText = readme.readAll();
    for (const char* form : {"--key-file", "--salt-file", "--secret-file", "--uuid-file",
                             "(PATH_AND_QUERY | -)", "(BODY_JSON | -)"}) {
        SCOPED_TRACE(form);
        EXPECT_TRUE(help.out.contains(form));
        EXPECT_TRUE(readmeText.contains(form));
    }
}

}  // namespace
}  // namespace veyra
