// A fetched body on its way to the fields: decryption, decoding and the signature check, and
// the texts each failure ends the load with.
#include "config/remote_config.h"
#include "config_fixture.h"
#include "core/error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace veyra {
namespace {

using test::ConfigFixture;

// Texts compared whole; other failures are compared by their start only, through prefixOnly.
const QString kTooShort = QStringLiteral("远程配置格式错误：数据长度不足 28 字节");
const QString kNoSign = QStringLiteral("远程配置缺少签名字段");
const QString kTampered = QStringLiteral("远程配置签名验证失败，可能已被篡改");

// The payload sampleSign covers; any change to its values invalidates that signature.
Json samplePayload() {
    return Json::parse(R"({"api_domains": ["api.remote.test"],
        "encrypt_salt": {"version": 1, "value": "salt"},
        "app_update": {"latest_version": "2.0.0"}})");
}

// A hex signature over samplePayload, reused with altered data or cut and padded to force the
// signature failures.
std::string sampleSign() {
    return toStdString(ConfigFixture::signHex(samplePayload()));
}

QByteArray documentText(const Json& document) {
    return QByteArray::fromStdString(document.dump());
}

// Builds the plain, unsealed {"sign", "data"} text; cases seal it themselves.
QByteArray withSign(const Json& sign, const Json& data = samplePayload()) {
    return documentText(Json::object({{"sign", sign}, {"data", data}}));
}

// The message applyBody fails with; records a failure when the body is accepted.
QString failureOf(RemoteConfig& config, const QByteArray& body) {
    try {
        config.applyBody(body);
    } catch (const AppError& error) {
        return error.message();
    }
    // Returns an empty text after recording the failure, so isEmpty checks by callers also fail.
    ADD_FAILURE() << "the body was accepted";
    return {};
}

// The three fields samplePayload would change; they must still hold their defaults after any
// failed load.
void expectUntouched(const RemoteConfig& config) {
    EXPECT_EQ(config.apiDomains(), QStringList{QString::fromLatin1(test::kPanelDefault)});
    EXPECT_EQ(config.encryptSaltVersion(), 0);
    EXPECT_FALSE(config.newestVersion().has_value());
}

struct BadBody {
    std::string name;
    QByteArray body;   // sealed with the test key unless plain
    QString expected;  // the whole text, or its beginning when prefixOnly
    bool prefixOnly = false;
};

// Lets gtest print a case by its name rather than its bytes.
void PrintTo(const BadBody& body, std::ostream* out) {
    *out << body.name;
}

std::vector<BadBody> sealedBadBodies() {
    const std::string sign = sampleSign();
    QByteArray wrongTag = ConfigFixture::sealedDocument(samplePayload());
    // Flipping one bit in the last byte of a sealed body makes AES-GCM authentication fail.
    wrongTag[wrongTag.size() - 1] = static_cast<char>(wrongTag.back() ^ 0x01);
    QByteArray otherKey = ConfigFixture::configKey();
    otherKey[0] = static_cast<char>(otherKey[0] ^ 0x01);
    // The same values in another key order; it is accepted, so the signature does not depend on
    // key order in the text.
    Json reordered = Json::parse(R"({"app_update": {"latest_version": "2.0.0"},
        "encrypt_salt": {"value": "salt", "version": 1}, "api_domains": ["api.remote.test"]})");
    Json oneAsDouble = samplePayload();
    // 1.0 instead of 1 changes what is signed, so the check fails although the numbers are equal.
    oneAsDouble["encrypt_salt"]["version"] = 1.0;
    Json changedDomain = samplePayload();
    changedDomain["api_domains"][0] = "evil.test";

    const auto seal = [](const QByteArray& plaintext) { return ConfigFixture::seal(plaintext); };
    // Sealing empty plaintext yields 28 bytes, the smallest sealed body, so 27 bytes fails the
    // length check before any decryption.
    return {
        {"Body27Bytes", QByteArray(27, '\x01'), kTooShort},
        {"Body28BytesEmptyPlaintext", seal(QByteArray()), QStringLiteral("远程配置解析失败"), true},
        {"WrongTag", wrongTag, QStringLiteral("AES-256-GCM 解密失败"), true},
        {"WrongKey", ConfigFixture::seal(withSign(sign), otherKey),
         QStringLiteral("AES-256-GCM 解密失败"), true},
        {"BadUtf8", seal(QByteArray("{\"sign\":\"\xFF\"}")), QStringLiteral("远程配置解码失败"),
         true},
        {"EncodedSurrogate", seal(QByteArray("{\"sign\":\"\xED\xA0\x80\"}")),
         QStringLiteral("远程配置解码失败"), true},
        {"NotJson", seal("sign=abc"), QStringLiteral("远程配置解析失败"), true},
        {"TrailingGarbage", seal(withSign(sign) + "x"), QStringLiteral("远程配置解析失败"), true},
        {"NumberOverflow", seal("{\"sign\":1e400}"), QStringLiteral("远程配置解析失败"), true},
        {"NotAnObject", seal("[1,2]"), QStringLiteral("远程配置格式错误"), true},
        {"JsonString", seal("\"text\""), QStringLiteral("远程配置格式错误"), true},
        {"SignMissing", seal(documentText(Json::object({{"data", samplePayload()}}))), kNoSign},
        {"SignEmpty", seal(withSign("")), kNoSign},
        {"SignNull", seal(withSign(nullptr)), kNoSign},
        {"SignNotAString", seal(withSign(12)), QStringLiteral("远程配置格式错误"), true},
        {"DataMissing", seal(documentText(Json::object({{"sign", sign}}))),
         QStringLiteral("远程配置格式错误"), true},
        {"DataNotAnObject", seal(withSign(sign, Json::array())), QStringLiteral("远程配置格式错误"),
         true},
        {"SignOddLength", seal(withSign(sign + "0")), QStringLiteral("十六进制文本无效"), true},
        {"SignNotHex", seal(withSign("zz" + sign.substr(2))), QStringLiteral("十六进制文本无效"),
         true},
        {"SignCutShort", seal(withSign(sign.substr(0, sign.size() - 2))), kTampered},
        {"SignOfOtherData", seal(withSign(sign, changedDomain)), kTampered},
        {"OneSwappedForOnePointZero", seal(withSign(sign, oneAsDouble)), kTampered},
        {"KeyOrderDoesNotMatter", seal(withSign(sign, reordered)), QString()},
    };
}

class SealedBody : public testing::TestWithParam<BadBody> {};

TEST_P(SealedBody, FailsWithItsTextAndAppliesNothing) {
    const BadBody& c = GetParam();
    RemoteConfig config(ConfigFixture::options());
    // An empty expected text marks the one case that must be accepted.
    if (c.expected.isEmpty()) {
        config.applyBody(c.body);  // the accepted control case
        EXPECT_EQ(config.newestVersion(), QStringLiteral("2.0.0"));
        return;
    }
    const QString message = failureOf(config, c.body);
    if (c.prefixOnly) {
        EXPECT_TRUE(message.startsWith(c.expected)) << message.toStdString();
    } else {
        EXPECT_EQ(message, c.expected);
    }
    expectUntouched(config);
}

// Names each instance after its case so a failing body shows up by name.
INSTANTIATE_TEST_SUITE_P(Documents, SealedBody, testing::ValuesIn(sealedBadBodies()),
                         [](const auto& info) { return info.param.name; });

TEST(RemoteConfigBody, AcceptsASealedSignedDocument) {
    RemoteConfig config(ConfigFixture::options());
    config.applyBody(ConfigFixture::sealedDocument(samplePayload()));
    EXPECT_EQ(config.apiDomains(), (QStringList{QString::fromLatin1(test::kPanelDefault),
                                                QStringLiteral("api.remote.test")}));
    EXPECT_EQ(config.encryptSalt(), QStringLiteral("salt"));
    EXPECT_EQ(config.encryptSaltVersion(), 1);
}

// plainOptions reads the body as plain JSON, so "{}" reaches the sign check instead of failing the
// length rule.
TEST(RemoteConfigBody, PlaceholderKeyReadsPlainJsonWithoutTheLengthRule) {
    RemoteConfig config(ConfigFixture::plainOptions());
    EXPECT_EQ(failureOf(config, QByteArray("{}")), kNoSign);
    config.applyBody(ConfigFixture::signedDocument(samplePayload()));
    EXPECT_EQ(config.newestVersion(), QStringLiteral("2.0.0"));
    // A sealed body is not JSON text for a build without a key.
    RemoteConfig other(ConfigFixture::plainOptions());
    EXPECT_FALSE(failureOf(other, ConfigFixture::sealedDocument(samplePayload())).isEmpty());
}

// A truncated PEM and a 62-hex-digit key (31 bytes, one short of the 32 AES-256 needs) must each
// end in an AppError with a message.
TEST(RemoteConfigBody, BrokenKeysFailTheLoadCleanly) {
    RemoteConfig::Options badPublicKey = ConfigFixture::options();
    badPublicKey.signingPublicKeyPem = QStringLiteral("-----BEGIN PUBLIC KEY-----\nAAAA\n");
    RemoteConfig withBadPublicKey(badPublicKey);
    EXPECT_FALSE(
        failureOf(withBadPublicKey, ConfigFixture::sealedDocument(samplePayload())).isEmpty());
    expectUntouched(withBadPublicKey);

    RemoteConfig::Options shortKey = ConfigFixture::options();
    shortKey.configKeyHex = shortKey.configKeyHex.left(62);
    RemoteConfig withShortKey(shortKey);
    EXPECT_FALSE(failureOf(withShortKey, ConfigFixture::sealedDocument(samplePayload())).isEmpty());
}

// The first text is JSON missing its closing brace, so it decrypts but fails to parse; the second
// fails on a sign that is not valid hex.
TEST(RemoteConfigBody, ErrorsNeverCarryKeysOrDecryptedText) {
    const QByteArray secretText = "{\"sign\": \"secret-sign\", \"data\": {\"x\": \"secret\"}";
    RemoteConfig config(ConfigFixture::options());
    const QString messages[] = {
        failureOf(config, ConfigFixture::seal(secretText)),
        failureOf(config, ConfigFixture::seal(withSign("secret0", Json::object()))),
    };
    for (const QString& message : messages) {
        EXPECT_FALSE(message.contains(QLatin1String("secret"))) << message.toStdString();
        EXPECT_FALSE(message.contains(ConfigFixture::configKeyHex()));
    }
}

}  // namespace
}  // namespace veyra
