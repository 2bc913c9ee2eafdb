/*
 * Checks how the engine executable is found: locateEngine looks beside the program, then in the
 * package directory, then in each PATH entry, and returns the first runnable file together with
 * the directories it searched. The fixture builds those four directories in a temporary root and
 * drops small shell scripts into them, so each test controls which candidates exist and whether
 * they can run. engineMissingMessage is checked to name every directory that was searched.
 */
#include "services/tunnel/engine_locator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veyra {
namespace {

// Each test gets a fresh temporary root, so files placed by one test never reach another.
class EngineLocatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_root.isValid());
        for (const char* name : {"beside", "package", "path1", "path2"}) {
            ASSERT_TRUE(QDir().mkpath(dir(name)));
        }
    }

    QString dir(const char* name) const { return m_root.filePath(QString::fromLatin1(name)); }

    // A sing-box in the directory; executable unless told otherwise.
    QString place(const char* name, bool executable = true) const {
        const QString path = dir(name) + QStringLiteral("/sing-box");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        // Only owner bits are set; leaving out ExeOwner is how a test makes a file that exists but
        // must be skipped.
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable) {
            permissions |= QFile::ExeOwner;
        }
        QFile::setPermissions(path, permissions);
        return path;
    }

    // A PATH value with two entries joined by the platform separator, with path1 ahead of path2.
    QString path() const { return dir("path1") + QDir::listSeparator() + dir("path2"); }

    QTemporaryDir m_root;
};

TEST_F(EngineLocatorTest, TheFirstExecutableInOrderWins) {
    // Placing candidates from the lowest to the highest priority means each new one must overtake
    // the previous find: PATH first, then the package directory, then beside.
    const QString onPath = place("path2");
    EXPECT_EQ(locateEngine(dir("beside"), dir("package"), path()).path, onPath);
    const QString packaged = place("package");
    EXPECT_EQ(locateEngine(dir("beside"), dir("package"), path()).path, packaged);
    const QString beside = place("beside");
    const EngineLocation location = locateEngine(dir("beside"), dir("package"), path());
    EXPECT_EQ(location.path, beside);
    EXPECT_EQ(location.searched, QStringList{dir("beside")}) << "the search stops at the find";
}

TEST_F(EngineLocatorTest, SkipsWhatCannotRunAndSaysWhereItLooked) {
    place("beside", false);
    QDir().mkpath(dir("package") + QStringLiteral("/sing-box"));  // a directory of that name
    // A doubled separator adds an empty entry, and "bin" adds a relative one after the two real
    // entries. The expected searched list shows that both are dropped.
    const QString relativeEntry = QStringLiteral("bin");
    const EngineLocation none =
        locateEngine(dir("beside"), dir("package"),
                     path() + QDir::listSeparator() + QDir::listSeparator() + relativeEntry);
    EXPECT_TRUE(none.path.isEmpty());
    EXPECT_EQ(none.searched,
              (QStringList{dir("beside"), dir("package"), dir("path1"), dir("path2")}))
        << "empty and relative PATH entries are not searched";

    // The message must name every directory actually searched, which the loop below checks path by
    // path.
    const QString message = engineMissingMessage(none, dir("beside"), dir("package"));
    EXPECT_TRUE(message.startsWith(QStringLiteral("未找到 sing-box 引擎\n")));
    EXPECT_TRUE(message.contains(QStringLiteral("或加入 PATH")));
    for (const char* name : {"beside", "package", "path1", "path2"}) {
        EXPECT_TRUE(message.contains(dir(name))) << name;
    }
}

}  // namespace
}  // namespace veyra
