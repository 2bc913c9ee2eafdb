#pragma once

#include "config/remote_config.h"
#include "core/build_settings.h"
#include "core/json.h"
#include "platform/memory/memory_platform.h"
#include "startup/startup.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace veyra {

// An in-memory platform, a build whose HTTPS clients trust the test CA, and the remote
// configuration's settings pointed wherever a test needs them.
class StartupFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Settings whose two candidates are the given addresses; no relay unless relayDomain is set.
    RemoteConfig::Options configOptions(const QStringList& candidates,
                                        const QString& relayDomain = QString()) const;
    StartupOptions startupOptions(const QStringList& candidates,
                                  const QString& relayDomain = QString()) const;

    // A configuration body carrying payload, encrypted and signed as the operator's tool does,
    // under the key and signing key of configOptions().
    QByteArray packedConfig(const Json& payload) const;

    // An https address on 127.0.0.1 where nothing listens: every attempt is refused at once.
    static QString refusedAddress();

    MemoryPlatform m_memory = makeMemoryPlatform();
    QTemporaryDir m_dir;
    QString m_keyHex;
    QByteArray m_publicKeyPem;
    QByteArray m_privateKeyPem;
};

inline const QString kPanelDomain = QStringLiteral("panel.veyra.test");

}  // namespace veyra
