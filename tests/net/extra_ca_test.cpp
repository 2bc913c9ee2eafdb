#include "core/build_settings.h"
#include "net/http_client.h"
#include "support/test_ca.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veyra {
namespace {

class ExtraCaFileTest : public ::testing::Test {
protected:
    void SetUp() override { m_saved = BuildSettings::current(); }
    void TearDown() override { BuildSettings::setCurrent(m_saved); }

    QList<QSslCertificate> loadFrom(const QString& path) {
        BuildSettings settings = m_saved;
        settings.extraCaFile = path;
        BuildSettings::setCurrent(settings);
        return configuredExtraCaCertificates();
    }

    BuildSettings m_saved;
    QTemporaryDir m_dir;
};

TEST_F(ExtraCaFileTest, ReadsTheNamedPemFile) {
    const QString path = m_dir.filePath(QStringLiteral("ca.pem"));
    ASSERT_TRUE(TestCa::shared().writeCaPem(path));

    EXPECT_EQ(loadFrom(path), QList<QSslCertificate>{TestCa::shared().caCertificate()});
}

TEST_F(ExtraCaFileTest, NoneWhenUnsetMissingOrBroken) {
    const QString broken = m_dir.filePath(QStringLiteral("broken.pem"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("-----BEGIN CERTIFICATE-----\nnot base64\n");
    file.close();

    EXPECT_TRUE(loadFrom(QString()).isEmpty());
    EXPECT_TRUE(loadFrom(m_dir.filePath(QStringLiteral("absent.pem"))).isEmpty());
    EXPECT_TRUE(loadFrom(broken).isEmpty());
}

}  // namespace
}  // namespace veyra
