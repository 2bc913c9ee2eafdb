/*
 * Tests SingleInstance, which claims a local socket name so that only one app process runs, and
 * lets a later start ask the running one to activate. Each test uses a socket path inside its own
 * temporary directory. Tests needing a second process run this binary again as a child role,
 * passing the path through VEYRA_TEST_INSTANCE_NAME. Besides claiming and handing over, the tests
 * check several things: socket permissions; how serverNameFor chooses between the runtime and
 * app-data directories; recovery from a dead socket file or a crashed run; and that only the
 * activate line is answered.
 */
#include "platform/system/single_instance.h"
#include "child_role.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

namespace veyra {
namespace {

constexpr const char* kNameVariable = "VEYRA_TEST_INSTANCE_NAME";

// Each test has its own socket path, so nothing here meets a real running app.
class SingleInstanceTest : public ::testing::Test {
protected:
    QString name() const { return m_dir.filePath(QStringLiteral("veyra-test.sock")); }

    // The child gets the whole parent environment plus the socket path, so it claims the same name
    // as the parent.
    QProcessEnvironment childEnvironment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kNameVariable), name());
        return environment;
    }

    QTemporaryDir m_dir;
};

// Environment variables changed for one test; the old values come back at its end.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    // Variables that were unset at the start are unset again. The others get their first saved
    // value back.
    ~ScopedEnvironment() {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                qputenv(name.c_str(), *value);
            } else {
                qunsetenv(name.c_str());
            }
        }
    }

    void set(const char* name, const QString& value) {
        remember(name);
        qputenv(name, value.toLocal8Bit());
    }
    void unset(const char* name) {
        remember(name);
        qunsetenv(name);
    }

private:
    void remember(const char* name) {
        // Only the first value is saved, so setting a name twice still restores what it held
        // before the test.
        if (m_saved.count(name) == 0) {
            m_saved[name] =
                qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
        }
    }

    // Keyed by string content, so the same name passed through different pointers shares one
    // entry. nullopt marks a variable that was unset.
    std::map<std::string, std::optional<QByteArray>> m_saved;
};

// What a crashed run leaves: a socket file that nobody listens on.
void leaveDeadSocketFile(const QString& path) {
    // bind creates the socket file. Closing without listen or unlink leaves a file that no one
    // answers on.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = path.toLocal8Bit();
    // address{} zeroed sun_path, and a strictly shorter path keeps its terminating zero in place.
    ASSERT_LT(size_t(encoded.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    ASSERT_TRUE(QFileInfo::exists(path));
}

TEST_F(SingleInstanceTest, OnlyTheFirstClaimWinsUntilItEnds) {
    auto first = std::make_unique<SingleInstance>(name());
    SingleInstance second(name());
    EXPECT_TRUE(first->claim());
    EXPECT_TRUE(first->isListening());
    // A repeated claim on a held name still reports success.
    EXPECT_TRUE(first->claim()) << "claiming again keeps what it has";
    EXPECT_FALSE(second.claim());
    EXPECT_FALSE(second.isListening());

    // Destroying the first holder releases the name for a new claim.
    first.reset();
    SingleInstance third(name());
    EXPECT_TRUE(third.claim());
}

TEST_F(SingleInstanceTest, TheSocketIsTheUsersAlone) {
    SingleInstance instance(name());
    ASSERT_TRUE(instance.claim());
    const QFileDevice::Permissions permissions = QFileInfo(name()).permissions();
    // Neither group nor others may read or write the socket.
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                QFileDevice::ReadOther | QFileDevice::WriteOther));
}

TEST_F(SingleInstanceTest, TheUsualNameIsPerUserInTheRuntimeDirectory) {
    QTemporaryDir runtime;
    // Made owner-only, as a runtime directory is expected to be.
    ASSERT_TRUE(QFile::setPermissions(
        runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QString usual = SingleInstance::serverNameFor(QStringLiteral("veyra"));
    // Restored before the checks, so a failed expectation does not leave the variable changed.
    qputenv("XDG_RUNTIME_DIR", saved);
    // For example, uid 1000 gives veyra-1000.sock in the runtime directory.
    EXPECT_EQ(usual, runtime.filePath(QStringLiteral("veyra-") + QString::number(::getuid()) +
                                      QStringLiteral(".sock")));
}

TEST_F(SingleInstanceTest, WithoutARuntimeDirectoryTheNameIsInTheAppDataDirectory) {
    // No runtime directory to be had: the variable is unset and the one Qt would make in the
    // temporary directory instead is taken by a file.
    QTemporaryDir shared;
    QTemporaryDir home;
    const passwd* account = ::getpwuid(::getuid());
    const QString user = account ? QString::fromLocal8Bit(account->pw_name) : QString();
    // runtime-<user> in TMPDIR is where Qt would fall back to; a plain file there blocks it.
    QFile squatter(shared.filePath(QStringLiteral("runtime-") + user));
    ASSERT_TRUE(squatter.open(QIODevice::WriteOnly));
    squatter.close();
    ScopedEnvironment environment;
    environment.unset("XDG_RUNTIME_DIR");
    environment.set("TMPDIR", shared.path());
    environment.set("XDG_DATA_HOME", home.path());
    // Confirms Qt now reports no runtime location, so serverNameFor must take its fallback.
    ASSERT_TRUE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation).isEmpty());
    const QString appData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    ASSERT_TRUE(appData.startsWith(home.path())) << appData.toStdString();

    const QString usual = SingleInstance::serverNameFor(QStringLiteral("veyra"));

    const QString expected = QDir(appData).filePath(
        QStringLiteral("veyra-") + QString::number(::getuid()) + QStringLiteral(".sock"));
    EXPECT_EQ(usual.toStdString(), expected.toStdString());
    // The directory is made when missing, so the claim works there.
    SingleInstance instance(usual);
    EXPECT_TRUE(instance.claim());
    EXPECT_TRUE(instance.isListening());
    // The claim also makes a lock file beside the socket.
    EXPECT_TRUE(QFileInfo::exists(usual + QStringLiteral(".lock")));
}

TEST_F(SingleInstanceTest, AStaleSocketFileDoesNotBlockANewClaim) {
    leaveDeadSocketFile(name());
    SingleInstance instance(name());
    EXPECT_TRUE(instance.claim());
    EXPECT_TRUE(instance.isListening());
    // It really listens in the stale file's place.
    SingleInstance later(name());
    // A second claim failing proves the new instance really took over the stale file's name.
    EXPECT_FALSE(later.claim());
}

// Claims, then dies without cleaning up, leaving its socket and lock files behind.
void claimAndCrash() {
    SingleInstance instance(qEnvironmentVariable(kNameVariable));
    if (!instance.claim()) {
        // Exit code 2 means the claim failed and 3 means it succeeded. std::_Exit skips
        // destructors and atexit handlers, so the socket and lock files stay behind.
        std::_Exit(2);
    }
    std::_Exit(3);
}
VEYRA_CHILD_ROLE(QStringLiteral("claim-and-crash"), claimAndCrash);

TEST_F(SingleInstanceTest, ARunThatCrashedDoesNotBlockTheNextStart) {
    const ChildRoleResult crashed =
        runChildRole(QStringLiteral("claim-and-crash"), childEnvironment());
    // Code 3 confirms the child held the claim before dying.
    ASSERT_EQ(crashed.exitCode, 3) << crashed.output.toStdString();
    ASSERT_TRUE(QFileInfo::exists(name()));
    ASSERT_TRUE(QFileInfo::exists(name() + QStringLiteral(".lock")));

    SingleInstance instance(name());
    EXPECT_TRUE(instance.claim());
    EXPECT_TRUE(instance.isListening());
}

// A later start: loses the claim and hands over to the running process.
void handOverToTheRunningOne() {
    SingleInstance instance(qEnvironmentVariable(kNameVariable));
    // The parent holds the name, so the child loses the claim and must reach the parent.
    EXPECT_FALSE(instance.claim());
    EXPECT_TRUE(instance.handOver());
}
VEYRA_CHILD_ROLE(QStringLiteral("hand-over"), handOverToTheRunningOne);

TEST_F(SingleInstanceTest, ALaterStartHandsOverToTheRunningOne) {
    SingleInstance running(name());
    ASSERT_TRUE(running.claim());
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    // The child is waited for with the event loop running, so this process can answer it.
    QProcessEnvironment environment = childEnvironment();
    // VEYRA_TEST_CHILD_ROLE selects the role, and the gtest filter runs only the disabled
    // ChildRole.DISABLED_Play test that plays it.
    environment.insert(QStringLiteral("VEYRA_TEST_CHILD_ROLE"), QStringLiteral("hand-over"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    QSignalSpy finished(&child, &QProcess::finished);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ChildRole.DISABLED_Play")});
    // Waiting on the spy spins this process's event loop, which lets the running instance accept
    // the child's request.
    ASSERT_TRUE(finished.wait(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // kPlayedMarker in the output shows the role actually ran, not just that the child exited with
    // 0.
    EXPECT_THAT(output.toStdString(), ::testing::HasSubstr(kPlayedMarker));
    EXPECT_EQ(activations.count(), 1);
}

TEST_F(SingleInstanceTest, HandOverWithNobodyRunningFails) {
    SingleInstance alone(name());
    // With no server listening, handOver reports failure.
    EXPECT_FALSE(alone.handOver());
}

TEST_F(SingleInstanceTest, OnlyTheActivateRequestCounts) {
    SingleInstance running(name());
    ASSERT_TRUE(running.claim());
    QSignalSpy activations(&running, &SingleInstance::activationRequested);

    QLocalSocket stranger;
    stranger.connectToServer(name());
    ASSERT_TRUE(stranger.waitForConnected(5000));
    QSignalSpy strangerGone(&stranger, &QLocalSocket::disconnected);
    stranger.write("show yourself\n");
    // An unknown line gets the connection closed and raises no activation.
    EXPECT_TRUE(strangerGone.wait(5000)) << "an unknown request ends the connection";
    EXPECT_EQ(activations.count(), 0);

    QLocalSocket asking;
    asking.connectToServer(name());
    ASSERT_TRUE(asking.waitForConnected(5000));
    asking.write("activate\n");
    ASSERT_TRUE(activations.wait(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return asking.canReadLine(); }, 5000));
    // The activate line raises activationRequested and is answered with "ok\n".
    EXPECT_EQ(asking.readLine(), QByteArray("ok\n"));
}

}  // namespace
}  // namespace veyra
