/*
 * Tests where the engine's config file goes: beside the executable when that directory can take
 * files, otherwise in the data directory, which write() creates; on macOS it always goes to the
 * data directory without probing the executable's directory. write() leaves the file at mode 0600
 * with no other file beside it, possiblePaths() covers wherever path() resolves, and remove() does
 * nothing when the file is absent.
 */
#include "services/tunnel/engine_config_file.h"
#include "tunnel_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

namespace veyra {
namespace {

class EngineConfigFileTest : public ::testing::Test {
protected:
    // Only bin is created; data is left missing so that write() has to create it.
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        m_executableDir = m_root.filePath(QStringLiteral("bin"));
        m_dataDir = m_root.filePath(QStringLiteral("data"));
        ASSERT_TRUE(QDir().mkpath(m_executableDir));
    }

    QTemporaryDir m_root;
    QString m_executableDir;
    QString m_dataDir;
};

TEST_F(EngineConfigFileTest, WritesBesideTheExecutableOwnerOnly) {
    const QString path = m_executableDir + QStringLiteral("/nimbo_singbox_debug.json");
    // An older, world-readable file does not pass its permissions on.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("{}");
    old.close();
    // Group and other read bits make the old mode 0644, so a mode carried over would fail the 0600
    // check.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther));

    const EngineConfigFile file(m_executableDir, m_dataDir);
    EXPECT_EQ(file.path(), path);
    // Non-ASCII content checks that the text goes to disk as UTF-8 and reads back equal.
    file.write(QStringLiteral("{\"节点\": 1}"));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), QStringLiteral("{\"节点\": 1}"));
    EXPECT_EQ(fileMode(path), 0600);
    // No probe or temporary file is left behind.
    EXPECT_EQ(QDir(m_executableDir).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("nimbo_singbox_debug.json")});
}

TEST_F(EngineConfigFileTest, FallsBackToTheDataDirectoryWhenTheExecutableDirIsUnusable) {
    // A directory that cannot take files: missing, or read-only (root ignores permission
    // bits, so that case only runs for ordinary users).
    QStringList unusable = {m_root.filePath(QStringLiteral("missing"))};
    // An effective user id of 0 is root.
    if (::geteuid() != 0) {
        ASSERT_TRUE(
            QFile::setPermissions(m_executableDir, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        unusable.append(m_executableDir);
    }
    for (const QString& dir : unusable) {
        const EngineConfigFile file(dir, m_dataDir);
        EXPECT_EQ(file.path(), m_dataDir + QStringLiteral("/nimbo_singbox_debug.json"));
        file.write(QStringLiteral("{}"));  // creates the data directory
        EXPECT_EQ(fileMode(file.path()), 0600);
    }
    // Gives the owner write permission back so QTemporaryDir can delete the tree.
    QFile::setPermissions(m_executableDir,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(EngineDocumentDirectory, MacOsAlwaysUsesTheDataDirectoryWithoutProbingTheBundle) {
    struct Case {
        const char* name;
        HostSystem system;
        bool executableDirWritable;
        const char* expected;
        bool probed;
    };
    // The lambda records each directory probed and answers with the row's writability; only the
    // rows off macOS probe, and only the executable directory.
    const Case cases[] = {
        {"macOS, writable bundle", HostSystem::macOS, true, "/data", false},
        {"macOS, read-only bundle", HostSystem::macOS, false, "/data", false},
        {"elsewhere, writable", HostSystem::other, true, "/opt/veyra/bin", true},
        {"elsewhere, read-only", HostSystem::other, false, "/data", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList probed;
        const QString dir =
            engineDocumentDirectory(c.system, QStringLiteral("/opt/veyra/bin"),
                                    QStringLiteral("/data"), [&](const QString& candidate) {
                                        probed.append(candidate);
                                        return c.executableDirWritable;
                                    });
        EXPECT_EQ(dir, QString::fromUtf8(c.expected));
        EXPECT_EQ(probed, c.probed ? QStringList{QStringLiteral("/opt/veyra/bin")} : QStringList());
    }
}

TEST_F(EngineConfigFileTest, ThePossiblePathsHoldWhereverTheFileIsWritten) {
    // A start after a killed run removes the file from these paths; on macOS that must not reach
    // into the bundle.
    const QString missing = m_root.filePath(QStringLiteral("missing"));
    for (const HostSystem system : {HostSystem::macOS, HostSystem::other}) {
        for (const QString& executableDir : {m_executableDir, missing}) {
            SCOPED_TRACE((system == HostSystem::macOS ? "macOS, " : "elsewhere, ") +
                         executableDir.toStdString());
            const QStringList paths =
                EngineConfigFile::possiblePaths(executableDir, m_dataDir, system);
            // path() for every combination must be among possiblePaths(), so cleanup after a
            // killed run finds the file wherever it was written.
            EXPECT_TRUE(paths.contains(EngineConfigFile(executableDir, m_dataDir, system).path()))
                << paths.join(u' ').toStdString();
            // The trailing slash keeps a sibling such as bin2 from counting as inside bin.
            const bool besideTheExecutable = std::any_of(
                paths.cbegin(), paths.cend(),
                [&](const QString& path) { return path.startsWith(executableDir + u'/'); });
            EXPECT_EQ(besideTheExecutable, system != HostSystem::macOS);
        }
    }
}

TEST_F(EngineConfigFileTest, OnMacOsTheFileLeavesTheExecutableDirectoryUntouched) {
    const EngineConfigFile file(m_executableDir, m_dataDir, HostSystem::macOS);
    EXPECT_EQ(file.path(), m_dataDir + QStringLiteral("/nimbo_singbox_debug.json"));
    file.write(QStringLiteral("{}"));
    // AllEntries with Hidden and NoDotAndDotDot also catches subdirectories and hidden files, so
    // nothing at all may appear there.
    EXPECT_TRUE(QDir(m_executableDir)
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());

    file.remove();
    EXPECT_FALSE(QFile::exists(file.path()));
    file.remove();  // nothing there: nothing happens
}

}  // namespace
}  // namespace veyra
