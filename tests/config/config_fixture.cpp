/*
 * Builds test configuration documents. A data payload is signed with RSA-SHA256 over its canonical
 * JSON, wrapped with the hex signature as {"sign","data"}, and sealed with AES-256-GCM under a
 * fixed test key, with a random nonce in front. options() fills RemoteConfig::Options with that
 * same key, the matching public key and the test default domains, so RemoteConfig can open what
 * these helpers seal.
 */
#include "config_fixture.h"

#include "core/canonical_json.h"
#include "crypto/aes_gcm.h"
#include "crypto/hex.h"
#include "crypto/secure_random.h"

namespace veyra::test {

const RsaKeyPair& ConfigFixture::signingKeys() {
    // The function-local static is generated on the first call, and the language makes its
    // initialisation happen once even when called from several threads.
    static const RsaKeyPair keys = generateRsaKeyPair();
    return keys;
}

QByteArray ConfigFixture::configKey() {
    return QByteArray::fromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
}

QString ConfigFixture::configKeyHex() {
    return bytesToHex(configKey());
}

RemoteConfig::Options ConfigFixture::options(const QStringList& candidates) {
    RemoteConfig::Options options;
    options.candidates = candidates;
    options.configKeyHex = configKeyHex();
    options.signingPublicKeyPem = QString::fromLatin1(signingKeys().publicKeyPem);
    options.defaultPanelDomain = QString::fromLatin1(kPanelDefault);
    options.defaultSubscribeDomain = QString::fromLatin1(kSubscribeDefault);
    options.defaultRelayDomain = QString::fromLatin1(kRelayDefault);
    return options;
}

RemoteConfig::Options ConfigFixture::plainOptions() {
    RemoteConfig::Options plain = options();
    // Only the key text changes; the candidates, public key and default domains stay as options()
    // sets them.
    plain.configKeyHex = QStringLiteral("REPLACE_WITH_64_HEX_CHARACTERS");
    return plain;
}

QString ConfigFixture::signHex(const Json& data) {
    // The signature covers the canonical text, so it depends only on the content, not on key order
    // or spacing in the dumped document.
    const std::string canonical = canonicalJson(data);
    return bytesToHex(
        rsaSha256Sign(signingKeys().privateKeyPem, QByteArray::fromStdString(canonical)));
}

QByteArray ConfigFixture::signedDocument(const Json& data) {
    Json document = Json::object();
    document["sign"] = toStdString(signHex(data));
    document["data"] = data;
    return QByteArray::fromStdString(document.dump());
}

QByteArray ConfigFixture::seal(const QByteArray& plaintext, const QByteArray& key) {
    // Each call draws a fresh nonce, so sealing the same plaintext twice gives different bytes;
    // the nonce is put in front so a reader can split it off before decrypting.
    const QByteArray nonce = secureRandomBytes(kGcmNonceSize);
    return nonce + aes256GcmEncrypt(key, nonce, plaintext);
}

QByteArray ConfigFixture::sealedDocument(const Json& data) {
    // Sealing here always uses the default configKey().
    return seal(signedDocument(data));
}

}  // namespace veyra::test
