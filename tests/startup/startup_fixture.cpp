/*
 * Prepares each startup test by writing the shared test CA to a temporary file, making that file
 * the build's extra CA, drawing a fresh AES-GCM key and reusing one RSA key pair for signing. The
 * option builders point the remote configuration at the candidate addresses a test gives, with
 * that key and public key. packedConfig produces a body those same options accept. TearDown puts
 * the compiled build settings back, so one test's CA file never carries into the next.
 */
#include "startup_fixture.h"

#include "core/canonical_json.h"
#include "crypto/aes_gcm.h"
#include "crypto/hex.h"
#include "crypto/rsa_signature.h"
#include "crypto/secure_random.h"

#include "support/test_ca.h"

#include <QHostAddress>
#include <QTcpServer>

namespace veyra {

namespace {

// One key pair for the whole program: generating RSA keys is slow.
const RsaKeyPair& signingKeys() {
    // A function-local static is built on the first call and kept for the whole program, and C++
    // runs that initialisation only once even across threads.
    static const RsaKeyPair keys = generateRsaKeyPair();
    return keys;
}

}  // namespace

void StartupFixture::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    const QString caFile = m_dir.filePath(QStringLiteral("ca.pem"));
    ASSERT_TRUE(TestCa::shared().writeCaPem(caFile));
    BuildSettings settings = BuildSettings::compiled();
    settings.extraCaFile = caFile;
    // Installed before any client exists, so every HTTPS client that startup builds picks up the
    // test CA.
    BuildSettings::setCurrent(settings);

    // Each test gets a new random key, hex-encoded because the options carry it as text.
    m_keyHex = bytesToHex(secureRandomBytes(kGcmKeySize));
    m_publicKeyPem = signingKeys().publicKeyPem;
    m_privateKeyPem = signingKeys().privateKeyPem;
}

void StartupFixture::TearDown() {
    BuildSettings::setCurrent(BuildSettings::compiled());
}

RemoteConfig::Options StartupFixture::configOptions(const QStringList& candidates,
                                                    const QString& relayDomain) const {
    RemoteConfig::Options options;
    options.candidates = candidates;
    options.configKeyHex = m_keyHex;
    options.signingPublicKeyPem = QString::fromLatin1(m_publicKeyPem);
    options.defaultPanelDomain = kPanelDomain;
    options.defaultSubscribeDomain = QStringLiteral("sub.veyra.test");
    options.defaultRelayDomain = relayDomain;
    options.stagger = std::chrono::milliseconds(20);
    return options;
}

StartupOptions StartupFixture::startupOptions(const QStringList& candidates,
                                              const QString& relayDomain) const {
    StartupOptions options;
    options.remoteConfigOptions = configOptions(candidates, relayDomain);
    options.executablePath = QStringLiteral("/opt/veyra/bin/veyra");
    return options;
}

QByteArray StartupFixture::packedConfig(const Json& payload) const {
    // The signature covers the canonical JSON of the payload alone, not the wrapping document's
    // dump, so the key order inside payload does not change what is signed.
    const QByteArray message = QByteArray::fromStdString(canonicalJson(payload));
    Json document = Json::object();
    document["sign"] = toStdString(bytesToHex(rsaSha256Sign(m_privateKeyPem, message)));
    document["data"] = payload;
    // Each body gets a fresh nonce, placed in front of the ciphertext so the reader can take it
    // off before decrypting.
    const QByteArray nonce = secureRandomBytes(kGcmNonceSize);
    return nonce + aes256GcmEncrypt(hexToBytes(m_keyHex), nonce,
                                    QByteArray::fromStdString(document.dump()));
}

QString StartupFixture::refusedAddress() {
    QTcpServer probe;
    // Port 0 lets the system choose a free port. Closing the listener at once leaves nothing
    // there, so connections to it are refused.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("https://127.0.0.1:%1/config.bin").arg(port);
}

}  // namespace veyra
