// The built veyra-admin, run as the operator runs it.
#include "config/remote_config.h"
#include "core/build_settings.h"
#include "core/json.h"
#include "crypto/aes_gcm.h"
#include "crypto/hex.h"
#include "support/admin_run.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veyra {
namespace {

const QString kTampered = QStringLiteral("远程配置签名验证失败，可能已被篡改");

using test::AdminRun;
using test::runAdmin;

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

const char kPayload[] = R"({
  "api_domains": ["api.operator.test", "api.operator.test"],
  "middleware_domains": ["relay.operator.test"],
  "encrypt_salt": {"version": 4, "value": "盐值"},
  "feature_flags": {"enable_lottery": true, "ratio": 1.0},
  "app_update": {"latest_version": "1.2.0", "force_update": true,
                 "download_urls": {"macos": "https://dl.operator.test/veyra.dmg"}}
})";

// One key set and one packed payload per test.
class VeyraAdmin : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const AdminRun keygen =
            runAdmin({QStringLiteral("keygen"), QStringLiteral("--out"), keysDir()});
        ASSERT_EQ(keygen.exitCode, 0) << keygen.err.constData();
        m_keyHex = QString::fromLatin1(readAll(path(u"keys/config.key")).trimmed());
        writeAll(path(u"payload.json"), kPayload);
    }

    QString path(QStringView name) const { return m_dir.filePath(name.toString()); }
    QString keysDir() const { return path(u"keys"); }

    AdminRun pack(const QString& keyHex) const {
        return runAdmin({QStringLiteral("config"), QStringLiteral("pack"), QStringLiteral("--key"),
                         keyHex, QStringLiteral("--sign-key"), path(u"keys/signing.pem"),
                         path(u"payload.json")});
    }

    AdminRun unpack(const QString& keyHex, const QByteArray& body) const {
        writeAll(path(u"config.bin"), body);
        return runAdmin({QStringLiteral("config"), QStringLiteral("unpack"),
                         QStringLiteral("--key"), keyHex, QStringLiteral("--public-key"),
                         path(u"keys/signing.pub.pem"), path(u"config.bin")});
    }

    QTemporaryDir m_dir;
    QString m_keyHex;
};

TEST_F(VeyraAdmin, KeygenWritesTheThreeKeyFiles) {
    EXPECT_EQ(m_keyHex.size(), 64);
    EXPECT_EQ(hexToBytes(QStringView(m_keyHex)).size(), 32);
    EXPECT_TRUE(readAll(path(u"keys/config.key")).endsWith('\n'));
    EXPECT_TRUE(readAll(path(u"keys/signing.pem")).startsWith("-----BEGIN PRIVATE KEY-----"));
    EXPECT_TRUE(readAll(path(u"keys/signing.pub.pem")).startsWith("-----BEGIN PUBLIC KEY-----"));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const char16_t* secret : {u"keys/signing.pem", u"keys/config.key"}) {
        const QFileDevice::Permissions permissions = QFile(path(secret)).permissions();
        EXPECT_EQ(permissions & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly)
            << QString::fromUtf16(secret).toStdString();
    }
    // Existing keys are never replaced.
    const QByteArray before = readAll(path(u"keys/signing.pem"));
    const AdminRun again = runAdmin({QStringLiteral("keygen"), QStringLiteral("--out"), keysDir()});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(readAll(path(u"keys/signing.pem")), before);
}

TEST_F(VeyraAdmin, PackThenUnpackGivesTheClientsFields) {
    const AdminRun packed = pack(m_keyHex);
    ASSERT_EQ(packed.exitCode, 0) << packed.err.constData();
    EXPECT_GE(packed.out.size(), kGcmNonceSize + kGcmTagSize);
    EXPECT_FALSE(packed.out.contains("api.operator.test"));  // encrypted, not plain

    const AdminRun unpacked = unpack(m_keyHex, packed.out);
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked.err.constData();
    const Json fields = Json::parse(unpacked.out.toStdString());
    std::vector<std::string> keys;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        keys.push_back(it.key());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"apiDomains", "subscribeDomains", "middlewareHosts",
                                              "encryptSalt", "encryptSaltVersion", "featureFlags",
                                              "newestVersion", "mustUpdate", "updateNotes",
                                              "downloadLinks"}));
    const BuildSettings built = BuildSettings::compiled();
    EXPECT_EQ(fields["apiDomains"],
              Json::array({toStdString(built.defaultPanelDomain), "api.operator.test"}));
    EXPECT_EQ(fields["subscribeDomains"], Json::array({toStdString(built.defaultSubscribeDomain)}));
    EXPECT_EQ(fields["middlewareHosts"], Json::array({"relay.operator.test"}));
    EXPECT_EQ(fields["encryptSalt"], "盐值");
    EXPECT_EQ(fields["encryptSaltVersion"], 4);
    EXPECT_EQ(fields["featureFlags"]["enable_lottery"], true);
    EXPECT_EQ(fields["newestVersion"], "1.2.0");
    EXPECT_EQ(fields["mustUpdate"], true);
    EXPECT_TRUE(fields["updateNotes"].is_null());
    EXPECT_EQ(fields["downloadLinks"]["macos"], "https://dl.operator.test/veyra.dmg");

    // The client's own code reads the packed body the same way.
    RemoteConfig::Options options = RemoteConfig::Options::fromBuildSettings(built);
    options.configKeyHex = m_keyHex;
    options.signingPublicKeyPem = QString::fromLatin1(readAll(path(u"keys/signing.pub.pem")));
    RemoteConfig client(options);
    client.applyBody(packed.out);
    EXPECT_EQ(client.newestVersion(), QStringLiteral("1.2.0"));
}

TEST_F(VeyraAdmin, TamperedDocumentsFailWithTheLoadsText) {
    // A placeholder key packs and reads plain JSON, as a build without a key does.
    const QString placeholder = QStringLiteral("REPLACE_ME");
    const AdminRun plain = pack(placeholder);
    ASSERT_EQ(plain.exitCode, 0) << plain.err.constData();
    ASSERT_TRUE(plain.out.contains("api.operator.test"));
    EXPECT_EQ(unpack(placeholder, plain.out).exitCode, 0);

    QByteArray tampered = plain.out;
    tampered.replace("api.operator.test", "api.attacker.test");
    const AdminRun plainRun = unpack(placeholder, tampered);
    EXPECT_EQ(plainRun.exitCode, 1);
    EXPECT_TRUE(plainRun.out.isEmpty());
    EXPECT_EQ(QString::fromUtf8(plainRun.err).trimmed(),
              QStringLiteral("veyra-admin: ") + kTampered);

    // The same change, sealed with the real key, so only the signature can catch it.
    const QByteArray key = hexToBytes(QStringView(m_keyHex));
    const QByteArray nonce(kGcmNonceSize, '\x07');
    const AdminRun sealedRun = unpack(m_keyHex, nonce + aes256GcmEncrypt(key, nonce, tampered));
    EXPECT_EQ(sealedRun.exitCode, 1);
    EXPECT_TRUE(sealedRun.err.contains(kTampered.toUtf8()));

    // A flipped ciphertext byte fails before any signature is checked.
    QByteArray flipped = pack(m_keyHex).out;
    ASSERT_FALSE(flipped.isEmpty());
    flipped[20] = static_cast<char>(flipped[20] ^ 0x01);
    const AdminRun flippedRun = unpack(m_keyHex, flipped);
    EXPECT_EQ(flippedRun.exitCode, 1);
    EXPECT_FALSE(flippedRun.err.contains(kTampered.toUtf8()));
    EXPECT_FALSE(flippedRun.err.contains(m_keyHex.toLatin1()));
    EXPECT_EQ(flippedRun.err.count('\n'), 1);  // one line
}

TEST(VeyraAdminCanonical, PrintsTheCanonicalTextFromAFileOrStandardInput) {
    const QByteArray sample =
        R"({"b": [1.0, 1e-7, 10], "a": "\u00e9\n\/", "A": {"y": null, "x": true}})";
    const QByteArray expected =
        "{\"A\":{\"x\":true,\"y\":null},\"a\":\"\xC3\xA9\\n/\",\"b\":[1.0,1e-7,10]}\n";

    const AdminRun fromStdin = runAdmin({QStringLiteral("canonical")}, sample);
    EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin.err.constData();
    EXPECT_EQ(fromStdin.out, expected);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sample.json"));
    writeAll(file, sample);
    EXPECT_EQ(runAdmin({QStringLiteral("canonical"), file}).out, expected);

    const AdminRun broken = runAdmin({QStringLiteral("canonical")}, "{\"a\": }");
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_EQ(broken.err.count('\n'), 1);
}

TEST(VeyraAdminUsage, BadCommandLinesExitWithTwo) {
    const QStringList cases[] = {
        {},
        {QStringLiteral("sign")},
        {QStringLiteral("config")},
        {QStringLiteral("config"), QStringLiteral("repack")},
        {QStringLiteral("keygen")},
        {QStringLiteral("keygen"), QStringLiteral("--out")},
        {QStringLiteral("keygen"), QStringLiteral("--out"), QStringLiteral("d"),
         QStringLiteral("--force"), QStringLiteral("1")},
        {QStringLiteral("config"), QStringLiteral("pack"), QStringLiteral("--key"),
         QStringLiteral("00"), QStringLiteral("payload.json")},
        {QStringLiteral("config"), QStringLiteral("unpack"), QStringLiteral("--key"),
         QStringLiteral("00"), QStringLiteral("--public-key"), QStringLiteral("p.pem")},
        {QStringLiteral("canonical"), QStringLiteral("a.json"), QStringLiteral("b.json")},
    };
    for (const QStringList& arguments : cases) {
        const AdminRun run = runAdmin(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.err.count('\n'), 1) << arguments.join(u' ').toStdString();
    }
}

}  // namespace
}  // namespace veyra
