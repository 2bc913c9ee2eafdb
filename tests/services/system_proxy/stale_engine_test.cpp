#include "services/system_proxy/stale_engine.h"
#include "platform/system/qt_process_launcher.h"
#include "services/system_proxy/crash_journal.h"
#include "services/system_proxy/journaled_system_proxy.h"
#include "services/system_proxy/proxy_tool_environment.h"
#include "stand_in_tools.h"
#include "support/coro_test.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>

#include <csignal>
#include <thread>

namespace veyra {
namespace {

using ::testing::ElementsAre;

constexpr const char* kJournalVariable = "VEYRA_TEST_JOURNAL_DIR";
constexpr const char* kToolsVariable = "VEYRA_TEST_TOOLS_DIR";
constexpr const char* kEngineVariable = "VEYRA_TEST_ENGINE";

// The engine's file name matters, not its content: a copy of sleep named sing-box.
QString fakeEngine(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("sing-box"));
    if (!QFile::exists(path)) {
        EXPECT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), path));
    }
    return path;
}

bool runsProgram(qint64 pid) {
    return !QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).isEmpty();
}

bool waitUntilGone(qint64 pid) {
    QDeadlineTimer deadline(10000);
    while (runsProgram(pid) && !deadline.hasExpired()) {
        QThread::msleep(50);
    }
    return !runsProgram(pid);
}

// Started detached, so that it outlives whoever started it, as a killed app's engine does.
qint64 startDetached(const QString& program) {
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("600")});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    qint64 pid = 0;
    EXPECT_TRUE(process.startDetached(&pid));
    return pid;
}

class StaleEngineTest : public ::testing::Test {
protected:
    ~StaleEngineTest() override {
        for (const qint64 pid : m_started) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
    }

    qint64 startDetachedOwned(const QString& program) {
        const qint64 pid = startDetached(program);
        m_started.append(pid);
        return pid;
    }

    QtProcessLauncher m_launcher;
    QTemporaryDir m_dir;
    QList<qint64> m_started;
};

TEST_F(StaleEngineTest, EndsOnlyAProcessThatRunsSingBox) {
    const qint64 engine = startDetachedOwned(fakeEngine(m_dir));
    const qint64 other =
        startDetachedOwned(QStandardPaths::findExecutable(QStringLiteral("sleep")));
    ASSERT_TRUE(runsProgram(engine));
    ASSERT_TRUE(runsProgram(other));

    EXPECT_FALSE(await(StaleEngine::end(m_launcher, other)));
    EXPECT_TRUE(await(StaleEngine::end(m_launcher, engine)));
    EXPECT_TRUE(waitUntilGone(engine));
    EXPECT_TRUE(runsProgram(other));
}

TEST_F(StaleEngineTest, RecoveryLeavesAReusedPidAlone) {
    const qint64 other =
        startDetachedOwned(QStandardPaths::findExecutable(QStringLiteral("sleep")));
    CrashJournal journal(m_dir.path());
    journal.recordEnginePid(other);

    await(CrashJournal::recover(m_dir.path(), m_launcher));
    EXPECT_FALSE(journal.exists());
    QThread::msleep(200);
    EXPECT_TRUE(runsProgram(other));
}

// Plays the app that is killed: starts its engine, records it, sets the proxy, then waits.
TEST(KilledApp, DISABLED_SetsProxyAndWaitsToBeKilled) {
    const QString journalDirectory = qEnvironmentVariable(kJournalVariable);
    CrashJournal journal(journalDirectory);
    journal.recordEnginePid(startDetached(qEnvironmentVariable(kEngineVariable)));

    ProxyToolEnvironment environment;
    environment.system = ProxyToolEnvironment::System::Linux;
    environment.currentDesktop = QStringLiteral("GNOME");
    environment.searchPath = qEnvironmentVariable(kToolsVariable);
    QtProcessLauncher launcher;
    const auto proxy = JournaledSystemProxy::forSystem(launcher, environment, journalDirectory);
    await(proxy->apply(QStringLiteral("127.0.0.1"), 10808));

    std::printf("proxy set\n");
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::minutes(5));
}

TEST_F(StaleEngineTest, NextStartUndoesWhatAKilledRunLeftBehind) {
    StandInTools tools;
    tools.add(QStringLiteral("gsettings"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kJournalVariable), m_dir.path());
    environment.insert(QString::fromLatin1(kToolsVariable), tools.directory());
    environment.insert(QString::fromLatin1(kEngineVariable), fakeEngine(m_dir));

    QProcess app;
    app.setProcessEnvironment(environment);
    app.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"),
               QStringLiteral("--gtest_filter=KilledApp.DISABLED_SetsProxyAndWaitsToBeKilled")});
    QByteArray output;
    QDeadlineTimer deadline(60000);
    while (!output.contains("proxy set\n") && !deadline.hasExpired() &&
           app.state() != QProcess::NotRunning) {
        app.waitForReadyRead(100);
        output += app.readAll();
    }
    ASSERT_TRUE(output.contains("proxy set\n")) << output.toStdString();
    ::kill(static_cast<pid_t>(app.processId()), SIGKILL);
    ASSERT_TRUE(app.waitForFinished(10000));

    CrashJournal journal(m_dir.path());
    const std::optional<CrashJournal::Entry> left = journal.read();
    ASSERT_TRUE(left.has_value());
    ASSERT_TRUE(left->enginePid.has_value());
    const qint64 engine = *left->enginePid;
    m_started.append(engine);
    EXPECT_EQ(left->backend, QStringLiteral("gsettings"));
    EXPECT_TRUE(runsProgram(engine));

    tools.forgetRuns();
    await(CrashJournal::recover(m_dir.path(), m_launcher, tools.directory()));
    EXPECT_THAT(tools.runs(),
                ElementsAre(QStringList{QStringLiteral("gsettings"), QStringLiteral("set"),
                                        QStringLiteral("org.gnome.system.proxy"),
                                        QStringLiteral("mode"), QStringLiteral("'none'")}));
    EXPECT_FALSE(journal.exists());
    EXPECT_TRUE(waitUntilGone(engine));
}

}  // namespace
}  // namespace veyra
