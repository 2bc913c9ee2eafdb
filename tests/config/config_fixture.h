#pragma once

#include "config/remote_config.h"
#include "core/json.h"
#include "crypto/rsa_signature.h"

#include <QByteArray>
#include <QString>

namespace veyra::test {

// Builds configuration documents the way an operator would: a payload signed over its canonical
// text with a test key pair, wrapped as {"sign", "data"} and sealed with AES-256-GCM.
class ConfigFixture {
public:
    // One key pair per test program (generating RSA keys is slow).
    static const RsaKeyPair& signingKeys();
    static QByteArray configKey();  // 32 fixed bytes
    static QString configKeyHex();

    // Options with the test keys and short, well-known defaults.
    static RemoteConfig::Options options(const QStringList& candidates = {});
    static RemoteConfig::Options plainOptions();  // the "REPLACE" placeholder key

    static QString signHex(const Json& data);
    // {"sign": signHex(data), "data": data} as UTF-8 JSON text.
    static QByteArray signedDocument(const Json& data);
    // nonce ‖ ciphertext ‖ tag under configKey() (or another key).
    static QByteArray seal(const QByteArray& plaintext, const QByteArray& key = configKey());
    static QByteArray sealedDocument(const Json& data);
};

inline constexpr char kPanelDefault[] = "panel.default.test";
inline constexpr char kSubscribeDefault[] = "sub.default.test";
inline constexpr char kRelayDefault[] = "relay.default.test";

}  // namespace veyra::test
