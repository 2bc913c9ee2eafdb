/*
 * Exercises the child-process layer against short /bin/sh scripts that the fixture writes into a
 * temporary directory. It covers LineSplitter alone, QtChildProcess streaming stdout and stderr as
 * lines and reporting the exit code and crashes, QtProcessLauncher's one-shot run with a time-out,
 * and a Linux-only check that a child ends when its parent dies. Each process test first hooks the
 * signals into a Captured record through capture(), then awaits start and waitForExit, and
 * compares what was gathered. The lifetime test reruns this test program in the orphan-parent role
 * and reads the sleeper's pid from that role's merged output.
 */
#include "child_role.h"
#include "core/error.h"
#include "platform/system/line_splitter.h"
#include "platform/system/qt_child_process.h"
#include "platform/system/qt_process_launcher.h"
#include "support/coro_test.h"
#include "support/eventually.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gmock/gmock.h>

#include <csignal>

namespace veyra {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Stand-in programs: small shell scripts in a temporary directory.
class ChildProcessTest : public ::testing::Test {
protected:
    // Writes the body after a /bin/sh shebang and makes the file executable by its owner only, so
    // the path can be passed straight to start as a program. A failed open is reported through
    // EXPECT_TRUE, but the path is still returned.
    QString script(const QString& name, const QByteArray& body) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        file.close();
        // Without the owner execute bit, starting this path as a program fails.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    // A fresh directory per test, removed with its scripts when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// What the three ChildProcess signals delivered, in arrival order. exit stays empty until exited
// fires, then holds the (code, crashed) pair.
struct Captured {
    QStringList stdoutLines;
    QStringList stderrLines;
    std::optional<std::pair<int, bool>> exit;
};

// Uses the process as the context object, so the lambdas are disconnected when the process is
// destroyed. captured is held by reference and must outlive every emission. Call this before start
// so that no early line is missed.
void capture(ChildProcess& process, Captured& captured) {
    QObject::connect(&process, &ChildProcess::stdoutLine, &process,
                     [&captured](const QString& line) { captured.stdoutLines.append(line); });
    QObject::connect(&process, &ChildProcess::stderrLine, &process,
                     [&captured](const QString& line) { captured.stderrLines.append(line); });
    QObject::connect(&process, &ChildProcess::exited, &process,
                     [&captured](int code, bool crashed) { captured.exit.emplace(code, crashed); });
}

// Feeding single bytes splits the CRLF pair and the multi-byte UTF-8 sequences of the first line
// across feeds. The expected list shows the CR dropped, the blank line kept as an empty string,
// and the unterminated tail returned only by finish.
TEST(LineSplitter, CutsLinesWhereverTheChunksEnd) {
    const QByteArray stream = QStringLiteral("第一行\r\nsecond\n\nlast without break").toUtf8();
    LineSplitter splitter;
    QStringList lines;
    // One byte at a time: line breaks and multi-byte characters fall across chunks.
    for (const char byte : stream) {
        lines += splitter.feed(QByteArray(1, byte));
    }
    // finish flushes whatever follows the last newline as one more line.
    lines += splitter.finish();

    EXPECT_EQ(lines, (QStringList{QStringLiteral("第一行"), QStringLiteral("second"), QString(),
                                  QStringLiteral("last without break")}));
    // A second finish answers nothing, so the first one emptied the buffer.
    EXPECT_EQ(splitter.finish(), QStringList());
}

// The script interleaves both streams, ends each one with text that has no newline, and exits 3.
// Each tail must still arrive as a line once its stream closes, CRLF must lose its CR, and exited
// must carry (3, false).
TEST_F(ChildProcessTest, DeliversEachStreamLineByLineThenTheExitCode) {
    const QString program = script(QStringLiteral("talk.sh"),
                                   "printf 'out 1\\nout 2\\r\\n'\n"
                                   "printf 'err 1\\n' >&2\n"
                                   "printf '启动完成\\n'\n"
                                   "printf 'err tail' >&2\n"
                                   "printf 'out tail'\n"
                                   "exit 3\n");
    QtChildProcess process;
    Captured captured;
    capture(process, captured);

    // start is awaited before waiting, so the process is known to be running. waitForExit answers
    // the exit code, or nullopt if its time runs out.
    await(process.start(program, {}));
    EXPECT_EQ(await(process.waitForExit(30s)), 3);

    EXPECT_THAT(captured.stdoutLines,
                ElementsAre(QStringLiteral("out 1"), QStringLiteral("out 2"),
                            QStringLiteral("启动完成"), QStringLiteral("out tail")));
    EXPECT_THAT(captured.stderrLines,
                ElementsAre(QStringLiteral("err 1"), QStringLiteral("err tail")));
    ASSERT_TRUE(captured.exit);
    EXPECT_EQ(*captured.exit, std::make_pair(3, false));
    EXPECT_FALSE(process.isRunning());
}

// Each argument must reach the script as one argv entry with no shell splitting. The path
// containing a space and non-ASCII characters comes back whole inside the brackets the script
// prints.
TEST_F(ChildProcessTest, PassesTheArgumentsAsGiven) {
    const QString program =
        script(QStringLiteral("args.sh"), "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done\n");
    QtChildProcess process;
    Captured captured;
    capture(process, captured);

    await(process.start(program, {QStringLiteral("run"), QStringLiteral("-c"),
                                  QStringLiteral("/tmp/with space/配置.json")}));
    await(process.waitForExit(30s));

    EXPECT_THAT(captured.stdoutLines, ElementsAre(QStringLiteral("[run]"), QStringLiteral("[-c]"),
                                                  QStringLiteral("[/tmp/with space/配置.json]")));
}

TEST_F(ChildProcessTest, ACrashIsReportedAsSuch) {
    // kill -SEGV on the shell's own pid ends it by a signal, which must surface as crashed == true
    // in exited.
    const QString program = script(QStringLiteral("crash.sh"), "kill -SEGV $$\n");
    QtChildProcess process;
    Captured captured;
    capture(process, captured);

    await(process.start(program, {}));
    await(process.waitForExit(30s));

    ASSERT_TRUE(captured.exit);
    EXPECT_TRUE(captured.exit->second);
}

TEST_F(ChildProcessTest, TerminateSendsSigtermAndTheExitFollows) {
    // The trap turns SIGTERM into a printed line and exit 7, so a normal exit code of 7 proves
    // that terminate delivered SIGTERM and not a kill.
    const QString program = script(QStringLiteral("engine.sh"),
                                   "trap 'echo stopping; exit 7' TERM\n"
                                   "echo started\n"
                                   "while true; do sleep 0.1; done\n");
    QtChildProcess process;
    Captured captured;
    capture(process, captured);
    await(process.start(program, {}));
    EXPECT_TRUE(process.isRunning());
    EXPECT_GT(process.processId(), 0);
    // Wait for the script to have set its trap.
    ASSERT_TRUE(
        eventually([&] { return captured.stdoutLines.contains(QStringLiteral("started")); }, 30s));

    // A wait shorter than the script's life answers nullopt instead of an exit code.
    EXPECT_EQ(await(process.waitForExit(200ms)), std::nullopt);  // still running
    process.terminate();

    // The trap's output must already be captured once waitForExit answers 7.
    EXPECT_EQ(await(process.waitForExit(30s)), 7);
    EXPECT_THAT(captured.stdoutLines,
                ElementsAre(QStringLiteral("started"), QStringLiteral("stopping")));
    ASSERT_TRUE(captured.exit);
    EXPECT_EQ(*captured.exit, std::make_pair(7, false));
    // After the end, the last exit code is answered at once.
    EXPECT_EQ(await(process.waitForExit(0ms)), 7);
}

// Starting a path that does not exist must make the start coroutine throw AppError and leave the
// process not running.
TEST_F(ChildProcessTest, AProgramThatCannotStartThrows) {
    QtChildProcess process;

    EXPECT_TRUE(expectThrows<AppError>(
        process.start(m_dir.filePath(QStringLiteral("missing-engine")), {})));
    EXPECT_FALSE(process.isRunning());
}

// run gathers each stream whole as text, trailing newlines included, along with the exit code and
// the crash flag. The script echoes its first two arguments so the stdout text shows how they were
// passed.
TEST_F(ChildProcessTest, RunCollectsTheOutputOfAShortCommand) {
    const QString program = script(QStringLiteral("networksetup.sh"),
                                   "echo \"$1 $2\"\n"
                                   "echo warn >&2\n"
                                   "exit 4\n");
    QtProcessLauncher launcher;

    const ProcessResult result = await(launcher.run(
        program, {QStringLiteral("-listallnetworkservices"), QStringLiteral("x")}, 30s));

    EXPECT_EQ(result.exitCode, 4);
    EXPECT_FALSE(result.crashed);
    EXPECT_EQ(result.stdoutText, "-listallnetworkservices x\n");
    EXPECT_EQ(result.stderrText, "warn\n");
}

TEST_F(ChildProcessTest, RunKillsACommandThatOverrunsItsTimeOut) {
    // exec replaces the shell with sleep, so the started process itself is the sleeper. The 300 ms
    // time-out must throw AppError whose message holds the expected text, long before the 30 s
    // sleep ends, and the bound checked here is 20 s.
    const QString program = script(QStringLiteral("hang.sh"), "exec sleep 30\n");
    QtProcessLauncher launcher;
    const auto started = std::chrono::steady_clock::now();

    const auto error = expectThrows<AppError>(launcher.run(program, {}, 300ms));

    ASSERT_TRUE(error);
    EXPECT_THAT(error->message().toStdString(), HasSubstr("超时"));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
}

TEST_F(ChildProcessTest, RunOfAMissingProgramThrows) {
    QtProcessLauncher launcher;

    EXPECT_TRUE(
        expectThrows<AppError>(launcher.run(m_dir.filePath(QStringLiteral("missing")), {}, 30s)));
}

// --- The child cannot outlive the app -------------------------------------------------------

// Starts a long sleeper, prints its process id, then dies without any clean-up.
void startSleeperThenDie() {
    // Runs inside a child copy of this test program. SIGKILL ends that copy without running
    // destructors, so QtChildProcess never stops the sleeper itself.
    QtChildProcess sleeper;
    await(sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")}));
    std::printf("sleeper %lld\n", static_cast<long long>(sleeper.processId()));
    // The line is flushed before the kill. Output to a pipe is buffered, so it would otherwise be
    // lost with the process.
    std::fflush(stdout);
    std::raise(SIGKILL);
}
// Registers the function as the orphan-parent role at static initialisation, before any test runs.
VEYRA_CHILD_ROLE(QStringLiteral("orphan-parent"), startSleeperThenDie);

// Whether the process is gone (or a zombie nobody reaps yet).
bool processGone(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // A missing /proc entry counts as gone.
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray text = stat.readAll();
    // The state field follows the last ')' and one space, because the name in parentheses may
    // itself contain spaces or ')'. For example, "123 (sleep) Z" has close at 10 and reads "Z" at
    // 12.
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

TEST(ChildProcessLifetime, TheChildEndsWhenTheAppDiesAbruptly) {
#ifdef Q_OS_LINUX
    const ChildRoleResult result =
        runChildRole(QStringLiteral("orphan-parent"), QProcessEnvironment::systemEnvironment());
    // The role's own process must end by a signal, and its merged output must contain the sleeper
    // line.
    ASSERT_TRUE(result.crashed) << result.output.toStdString();
    const qsizetype at = result.output.indexOf(QStringLiteral("sleeper "));
    ASSERT_GE(at, 0) << result.output.toStdString();
    // Takes the text after "sleeper " (8 characters) up to the next newline as the pid. For
    // example, "sleeper 4242\n..." gives 4242.
    const qint64 pid = result.output.mid(at + 8).section(u'\n', 0, 0).trimmed().toLongLong();
    ASSERT_GT(pid, 0);

    // The sleeper was started for 60 s, so it must end or become a zombie within 20 s after its
    // parent was killed.
    EXPECT_TRUE(eventually([pid] { return processGone(pid); }, 20s));
#else
    GTEST_SKIP() << "the parent-death signal is Linux only";
#endif
}

}  // namespace
}  // namespace veyra
