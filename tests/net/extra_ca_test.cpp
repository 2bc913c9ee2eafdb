#include "net/tls_trust.h"
#include "support/test_ca.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veyra {
namespace {

class ExtraCaFileTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
};

TEST_F(ExtraCaFileTest, ReadsTheNamedPemFile) {
    const QString path = m_dir.filePath(QStringLiteral("ca.pem"));
    ASSERT_TRUE(TestCa::shared().writeCaPem(path));

    EXPECT_EQ(loadCaCertificates(path), QList<QSslCertificate>{TestCa::shared().caCertificate()});
}

TEST_F(ExtraCaFileTest, NoneWhenUnsetMissingOrBroken) {
    const QString broken = m_dir.filePath(QStringLiteral("broken.pem"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("-----BEGIN CERTIFICATE-----\nnot base64\n");
    file.close();

    EXPECT_TRUE(loadCaCertificates(QString()).isEmpty());
    EXPECT_TRUE(loadCaCertificates(m_dir.filePath(QStringLiteral("absent.pem"))).isEmpty());
    EXPECT_TRUE(loadCaCertificates(broken).isEmpty());
}

TEST(ExtraAuthorityTest, OnlyAnUnknownAuthorityMayBeOverlookedAndNothingElse) {
    const QSslError unknownIssuer(QSslError::UnableToGetLocalIssuerCertificate);
    const QSslError selfSigned(QSslError::SelfSignedCertificateInChain);
    EXPECT_TRUE(isUnknownAuthorityOnly({unknownIssuer}));
    EXPECT_TRUE(isUnknownAuthorityOnly({unknownIssuer, selfSigned}));
    EXPECT_FALSE(isUnknownAuthorityOnly({})) << "nothing to overlook";
    EXPECT_FALSE(isUnknownAuthorityOnly({unknownIssuer, QSslError(QSslError::HostNameMismatch)}));
    EXPECT_FALSE(isUnknownAuthorityOnly({QSslError(QSslError::CertificateExpired)}));
    EXPECT_FALSE(isUnknownAuthorityOnly({QSslError(QSslError::CertificateRevoked)}));
}

TEST(ExtraAuthorityTest, TheClientSettingsLeaveTheSystemStoreToOnDemandLoading) {
    // An explicit CA list would parse every system root into the process.
    EXPECT_TRUE(clientTlsConfiguration().caCertificates() ==
                QSslConfiguration::defaultConfiguration().caCertificates());
    EXPECT_EQ(clientTlsConfiguration().peerVerifyMode(), QSslSocket::VerifyPeer);
}

}  // namespace
}  // namespace veyra
