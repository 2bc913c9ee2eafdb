/*
 * Checks that the crash journal records the engine by pid, executable and start time, and that
 * ending a stale engine or recovering from the journal kills a process only when that recorded
 * identity still matches it. Helpers start detached copies of sleep, treat a pid as running while
 * /proc/<pid>/exe resolves, and poll ProcessIdentity::of until the executable is the one started.
 * The fixture owns a temporary journal directory and sends SIGKILL to every pid it tracked when it
 * is torn down. The last test runs this same binary as a child that executes the KilledApp case,
 * kills it with SIGKILL, and then checks that recover restores the earlier gsettings values,
 * removes the journal and ends the engine.
 */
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
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gmock/gmock.h>

#include <csignal>
#include <limits>
#include <thread>

namespace veyra {
namespace {

// Names of the environment variables through which NextStartUndoesWhatAKilledRunLeftBehind tells
// the child run of KilledApp where to keep its journal, where its gsettings tool lives and which
// engine to start.
constexpr const char* kJournalVariable = "VEYRA_TEST_JOURNAL_DIR";
constexpr const char* kToolsVariable = "VEYRA_TEST_TOOLS_DIR";
constexpr const char* kEngineVariable = "VEYRA_TEST_ENGINE";

// The engine's file name matters, not its content: a copy of sleep named sing-box.
QString fakeEngine(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("sing-box"));
    // The file is copied only once per directory, so repeated calls in one test return the same
    // file; a failed copy fails the test, but the path is still returned.
    if (!QFile::exists(path)) {
        EXPECT_TRUE(QFile::copy(QStandardPaths::findExecutable(QStringLiteral("sleep")), path));
    }
    return path;
}

// A process counts as running a program while its /proc exe link has a target; for a pid that is
// gone, or whose link cannot be read, the target is empty.
bool runsProgram(qint64 pid) {
    return !QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).isEmpty();
}

// Polls every 50 ms for up to 10 s, then checks once more, so the result reflects the process's
// final state rather than why the loop stopped.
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
    // sleep takes its argument in seconds, so the process lives ten minutes unless the fixture or
    // the code under test kills it first.
    process.setArguments({QStringLiteral("600")});
    // Both output streams go to the null device, so the detached process holds no pipe back to the
    // test.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Stays 0 if the start fails, and the EXPECT below reports that failure.
    qint64 pid = 0;
    EXPECT_TRUE(process.startDetached(&pid));
    return pid;
}

// The identity of a process just started, once it runs its program.
std::optional<ProcessIdentity> identityOf(qint64 pid, const QString& program) {
    QDeadlineTimer deadline(10000);
    std::optional<ProcessIdentity> identity = ProcessIdentity::of(pid);
    // Right after startDetached, the pid may still show the starting process's executable before
    // exec, so the identity is read again every 20 ms for up to 10 s; after the deadline the last
    // identity, possibly wrong or empty, is returned and callers assert on it.
    while ((!identity || identity->executable != program) && !deadline.hasExpired()) {
        QThread::msleep(20);
        identity = ProcessIdentity::of(pid);
    }
    return identity;
}

class StaleEngineTest : public ::testing::Test {
protected:
    // Kills every tracked pid regardless of state, including ones the test already ended; kill on
    // a pid that is gone simply fails.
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

    void writeJournal(const QJsonObject& content) {
        // Writes raw JSON straight to the journal's file instead of using CrashJournal's record
        // methods, so a test can plant entries with chosen fields left out.
        QFile file(CrashJournal(m_dir.path()).filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(content).toJson());
    }

    QtProcessLauncher m_launcher;
    QTemporaryDir m_dir;
    QList<qint64> m_started;
};

TEST_F(StaleEngineTest, TheJournalRecordsTheEnginesProgramAndStartTime) {
    // The canonical path is used because identityOf waits for an exact match with the executable
    // the process reports, so links in the temporary path have to be resolved first.
    const QString engine = QFileInfo(fakeEngine(m_dir)).canonicalFilePath();
    const qint64 pid = startDetachedOwned(engine);
    const std::optional<ProcessIdentity> identity = identityOf(pid, engine);
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(identity->pid, pid);
    EXPECT_GT(identity->startTime, 0);

    CrashJournal journal(m_dir.path());
    // Only the pid is passed; the test expects the journal to look up the executable and start
    // time itself, so that engine() equals the identity read from the running process.
    journal.recordEnginePid(pid);
    const std::optional<CrashJournal::Entry> entry = journal.read();
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->engine(), identity);

    // A pid that runs nothing is still recorded, without anything that would let it be ended.
    journal.recordEnginePid(std::numeric_limits<int>::max());
    // INT_MAX is far above any pid Linux hands out, so no process can be running under it.
    EXPECT_EQ(journal.read()->enginePid, std::numeric_limits<int>::max());
    EXPECT_FALSE(journal.read()->engine().has_value());
}

TEST_F(StaleEngineTest, EndsTheRecordedProcessOnlyWhenProgramAndStartTimeMatch) {
    const QString engine = QFileInfo(fakeEngine(m_dir)).canonicalFilePath();
    const qint64 pid = startDetachedOwned(engine);
    const std::optional<ProcessIdentity> identity = identityOf(pid, engine);
    ASSERT_TRUE(identity.has_value());

    // Each identity differs from the real one in a single field: a start time one tick later, an
    // executable at another path with the same file name, and an empty executable.
    ProcessIdentity startedLater = *identity;
    startedLater.startTime += 1;
    ProcessIdentity otherEngine = *identity;
    otherEngine.executable = m_dir.filePath(QStringLiteral("other/sing-box"));
    ProcessIdentity noProgram = *identity;
    noProgram.executable.clear();
    const std::pair<const char*, ProcessIdentity> mismatches[] = {
        {"started at another time", startedLater},
        {"another executable of the same name", otherEngine},
        {"no program", noProgram},
    };
    for (const auto& [description, recorded] : mismatches) {
        SCOPED_TRACE(description);
        // end must refuse each mismatch with false, and the process must still be running right
        // afterwards.
        EXPECT_FALSE(await(StaleEngine::end(recorded)));
        EXPECT_TRUE(runsProgram(pid));
    }

    // The exact identity is accepted, and the process must then vanish within waitUntilGone's 10
    // s.
    EXPECT_TRUE(await(StaleEngine::end(*identity)));
    EXPECT_TRUE(waitUntilGone(pid));
}

TEST_F(StaleEngineTest, RecoveryLeavesAProcessItCannotProveIsTheEngineAlone) {
    const QString engine = QFileInfo(fakeEngine(m_dir)).canonicalFilePath();
    const qint64 enginePid = startDetachedOwned(engine);
    const std::optional<ProcessIdentity> engineIdentity = identityOf(enginePid, engine);
    const QString sleep =
        QFileInfo(QStandardPaths::findExecutable(QStringLiteral("sleep"))).canonicalFilePath();
    // A second, unrelated sleep process, whose pid a journal can name while it runs a different
    // program than the engine.
    const qint64 otherPid = startDetachedOwned(sleep);
    const std::optional<ProcessIdentity> otherIdentity = identityOf(otherPid, sleep);
    ASSERT_TRUE(engineIdentity.has_value());
    ASSERT_TRUE(otherIdentity.has_value());

    // Builds a journal entry from a pid with an optional executable and start time; each missing
    // optional leaves its key out of the JSON entirely.
    const auto journal = [](qint64 pid, std::optional<QString> program,
                            std::optional<qint64> startTime) {
        QJsonObject content{{QStringLiteral("enginePid"), pid}};
        if (program) {
            content.insert(QStringLiteral("engineExecutable"), *program);
        }
        if (startTime) {
            content.insert(QStringLiteral("engineStartTime"), *startTime);
        }
        return content;
    };
    // Each case points at a live process but cannot prove it is the engine: no identity at all,
    // the other process's pid and start time paired with the engine's path, and the engine's pid
    // with a start time one tick earlier than the real one.
    const std::pair<const char*, QJsonObject> cases[] = {
        // Written by an older version: the pid alone proves nothing.
        {"older journal", journal(enginePid, std::nullopt, std::nullopt)},
        {"pid now used by another program", journal(otherPid, engine, otherIdentity->startTime)},
        {"pid now used by a later engine",
         journal(enginePid, engine, engineIdentity->startTime - 1)},
    };
    for (const auto& [description, content] : cases) {
        SCOPED_TRACE(description);
        writeJournal(content);
        // recover must remove the journal in every case, even when it ends nothing.
        await(CrashJournal::recover(m_dir.path(), m_launcher));
        EXPECT_FALSE(CrashJournal(m_dir.path()).exists());
        // The 200 ms pause gives a wrongly sent kill time to take effect before both processes are
        // checked.
        QThread::msleep(200);
        EXPECT_TRUE(runsProgram(enginePid));
        EXPECT_TRUE(runsProgram(otherPid));
    }
}

// Plays the app that is killed: starts its engine, records it, sets the proxy, then waits.
TEST(KilledApp, DISABLED_SetsProxyAndWaitsToBeKilled) {
    // These variables are set only by the parent test, which is the only place this case is meant
    // to run from.
    const QString journalDirectory = qEnvironmentVariable(kJournalVariable);
    CrashJournal journal(journalDirectory);
    // The engine is recorded before the proxy is set, so a kill at any later point leaves a
    // journal that names it.
    journal.recordEnginePid(startDetached(qEnvironmentVariable(kEngineVariable)));

    ProxyToolEnvironment environment;
    // Forces the GNOME path, finding gsettings only in the given tools directory, whatever desktop
    // the host actually runs.
    environment.system = ProxyToolEnvironment::System::Linux;
    environment.currentDesktop = QStringLiteral("GNOME");
    environment.searchPath = qEnvironmentVariable(kToolsVariable);
    QtProcessLauncher launcher;
    const auto proxy = JournaledSystemProxy::forSystem(launcher, environment, journalDirectory);
    // The proxy is applied through JournaledSystemProxy; the parent later expects the journal to
    // hold the backend name and the previous settings.
    await(proxy->apply(QStringLiteral("127.0.0.1"), 10808));

    // The parent waits for this exact line; stdout is flushed at once because output to a pipe is
    // block-buffered.
    std::printf("proxy set\n");
    std::fflush(stdout);
    // Sleeps far longer than the parent waits, so only the parent's SIGKILL ends this run.
    std::this_thread::sleep_for(std::chrono::minutes(5));
}

TEST_F(StaleEngineTest, NextStartUndoesWhatAKilledRunLeftBehind) {
    // The gsettings store is preset with the user's values before the child runs, so recovery has
    // something to restore.
    StandInTools tools;
    tools.add(QStringLiteral("gsettings"));
    // The user's own proxy, in force before the app connected.
    const QMap<QString, QString> userProxy{
        {QStringLiteral("org.gnome.system.proxy mode"), QStringLiteral("'manual'")},
        {QStringLiteral("org.gnome.system.proxy.http host"), QStringLiteral("'proxy.corp'")},
        {QStringLiteral("org.gnome.system.proxy.http port"), QStringLiteral("3128")},
        {QStringLiteral("org.gnome.system.proxy.https host"), QStringLiteral("'proxy.corp'")},
        {QStringLiteral("org.gnome.system.proxy.https port"), QStringLiteral("3128")}};
    tools.store(userProxy);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kJournalVariable), m_dir.path());
    environment.insert(QString::fromLatin1(kToolsVariable), tools.directory());
    environment.insert(QString::fromLatin1(kEngineVariable), fakeEngine(m_dir));

    QProcess app;
    app.setProcessEnvironment(environment);
    // Runs this same test binary, limited to the KilledApp case and with disabled tests allowed,
    // so that case runs only here, as a child.
    app.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"),
               QStringLiteral("--gtest_filter=KilledApp.DISABLED_SetsProxyAndWaitsToBeKilled")});
    QByteArray output;
    QDeadlineTimer deadline(60000);
    // Reads in 100 ms slices until the marker appears, the child exits, or 60 s pass; output is
    // accumulated because the marker can arrive split across reads.
    while (!output.contains("proxy set\n") && !deadline.hasExpired() &&
           app.state() != QProcess::NotRunning) {
        app.waitForReadyRead(100);
        output += app.readAll();
    }
    // On failure, the child's output is printed to show why it never reported setting the proxy.
    ASSERT_TRUE(output.contains("proxy set\n")) << output.toStdString();
    ::kill(static_cast<pid_t>(app.processId()), SIGKILL);
    // SIGKILL gives the child no chance to clean up, so the journal, the proxy settings and the
    // detached engine are left behind.
    ASSERT_TRUE(app.waitForFinished(10000));

    CrashJournal journal(m_dir.path());
    const std::optional<CrashJournal::Entry> left = journal.read();
    ASSERT_TRUE(left.has_value());
    ASSERT_TRUE(left->enginePid.has_value());
    const qint64 engine = *left->enginePid;
    // The engine outlived the child; tracking it lets the fixture kill it if recovery does not.
    m_started.append(engine);
    EXPECT_EQ(left->backend, QStringLiteral("gsettings"));
    EXPECT_TRUE(left->previousSettings.has_value());
    EXPECT_TRUE(left->engine().has_value());
    EXPECT_TRUE(runsProgram(engine));
    // Confirms the child really pointed gsettings at the local proxy before recovery runs.
    EXPECT_EQ(tools.stored(QStringLiteral("org.gnome.system.proxy.http host")),
              QStringLiteral("'127.0.0.1'"));

    ProxyToolEnvironment gnome;
    gnome.system = ProxyToolEnvironment::System::Linux;
    gnome.searchPath = tools.directory();
    // recover gets the same tools directory as its search path, so its gsettings calls reach the
    // store the child changed.
    await(CrashJournal::recover(m_dir.path(), m_launcher, gnome));
    // Every preset user key must come back exactly, including the GVariant quoting.
    for (auto it = userProxy.cbegin(); it != userProxy.cend(); ++it) {
        EXPECT_EQ(tools.stored(it.key()), it.value()) << it.key().toStdString();
    }
    EXPECT_FALSE(journal.exists());
    // Recovery must also end the engine, whose recorded identity still matches.
    EXPECT_TRUE(waitUntilGone(engine));
}

}  // namespace
}  // namespace veyra
