// Faults tests ask for through VEYRA_STANDIN_FAULT, termination by signal, and the record of
// the command line.
#include "engine_documents.h"
#include "loopback_peers.h"
#include "standin_process.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace veyra::test {
namespace {

// Must equal the secret in the document frame, or control requests get 401.
const QByteArray kFaultSecret = "0123456789abcdef0123456789abcdef";

QByteArray document() {
    return EngineDocuments::text(EngineDocuments::singleNode());
}

// Lines after their timestamp and level word, e.g. "ERROR router: ...".
QStringList levelsAndMessages(const QStringList& lines) {
    QStringList result;
    for (const QString& line : lines) {
        // Drops the first three space-separated fields (zone offset, date, time). For example,
        // "+0000 <date> <time> ERROR router: x" becomes "ERROR router: x".
        result.append(line.section(u' ', 3));
    }
    return result;
}

// NormalExit with code 1 means the process ended itself and was not killed. The started line comes
// just before the final FATAL line.
TEST(EngineStandinFaults, ExitAfterEndsWithAFatalLineAndStatusOne) {
    StandinProcess engine;
    engine.setEnvironment(QStringLiteral("VEYRA_STANDIN_FAULT"), QStringLiteral("exit-after=0.3"));
    engine.start(document());
    ASSERT_TRUE(engine.waitForExit());
    EXPECT_EQ(engine.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(engine.exitCode(), 1);
    const QStringList lines = engine.lines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines.at(lines.size() - 2).contains(QStringLiteral("sing-box started")));
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("FATAL[")));
}

TEST(EngineStandinFaults, NoStartMarkerKeepsRunningWithoutTheStartedLine) {
    StandinProcess engine;
    engine.setEnvironment(QStringLiteral("VEYRA_STANDIN_FAULT"), QStringLiteral("no-start-marker"));
    engine.start(document());
    // Without the started line, the control line's port is the only sign that the process is up.
    const quint16 controlPort = engine.portFromLine(QStringLiteral("restful api listening at"));
    // Once the control interface has answered, the started line would long have been printed.
    EXPECT_EQ(controlGet(controlPort, "/proxies/proxy", kFaultSecret).status, 200);
    // Gives it extra time, then checks the process still runs and no line ever contained the
    // started marker.
    QTest::qWait(300);
    EXPECT_TRUE(engine.isRunning());
    for (const QString& line : engine.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("started ("))) << line.toStdString();
    }
}

TEST(EngineStandinFaults, ErrorsThenExitPrintsErrorLinesThenUnrelatedOnesAndFails) {
    StandinProcess engine;
    engine.setEnvironment(QStringLiteral("VEYRA_STANDIN_FAULT"),
                          QStringLiteral("errors-then-exit"));
    // runToEnd returns the exit code.
    EXPECT_EQ(engine.runToEnd(document()), 1);
    const QStringList expected = {
        QStringLiteral("ERROR outbound/vless[proxy]: dial failed: connection refused"),
        QStringLiteral("ERROR router: rule set invalid: simulated"),
        QStringLiteral("ERROR inbound/mixed[mixed-in]: unknown error 1"),
        QStringLiteral("ERROR outbound/vless[proxy]: handshake failed: EOF"),
        QStringLiteral("INFO router: cleaning up"),
        QStringLiteral("INFO network: interface monitor closed"),
    };
    const QStringList lines = levelsAndMessages(engine.lines());
    // Seven lines: the mixed-inbound start line and then the six below. Neither the
    // control-interface line nor the started line appears.
    ASSERT_EQ(lines.size(), 7) << engine.lines().join(u'\n').toStdString();
    EXPECT_TRUE(lines.first().contains(QStringLiteral("tcp server started at")));
    EXPECT_EQ(lines.mid(1), expected);
}

TEST(EngineStandinFaults, TerminationSignalsEndItAtOnceWithStatusZero) {
    // A fresh process for each signal. Both must give a normal exit with code 0.
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        StandinProcess engine;
        engine.start(document());
        ASSERT_FALSE(engine.waitForLine(QStringLiteral("sing-box started")).isEmpty());
        engine.sendSignal(signal);
        ASSERT_TRUE(engine.waitForExit());
        EXPECT_EQ(engine.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(engine.exitCode(), 0);
    }
}

TEST(EngineStandinFaults, IgnoreSigtermLeavesOnlySigkill) {
    StandinProcess engine;
    engine.setEnvironment(QStringLiteral("VEYRA_STANDIN_FAULT"), QStringLiteral("ignore-sigterm"));
    engine.start(document());
    const quint16 controlPort = engine.portFromLine(QStringLiteral("restful api listening at"));
    ASSERT_NE(controlPort, 0);
    // Both signals are ignored under this fault mode. The process is still running 1500 ms later,
    // and its control interface still answers.
    engine.sendSignal(SIGTERM);
    engine.sendSignal(SIGINT);
    EXPECT_FALSE(engine.waitForExit(1500));
    EXPECT_EQ(controlGet(controlPort, "/proxies/proxy", kFaultSecret).status, 200);
    // Only SIGKILL ends it, and Qt reports death by signal as CrashExit.
    engine.sendSignal(SIGKILL);
    ASSERT_TRUE(engine.waitForExit());
    EXPECT_EQ(engine.exitStatus(), QProcess::CrashExit);
}

TEST(EngineStandinFaults, RecordsItsArgumentsWhenAsked) {
    StandinProcess engine;
    // The log file lives in the process's temporary directory.
    const QString logPath = engine.tempPath(QStringLiteral("args.log"));
    engine.setEnvironment(QStringLiteral("VEYRA_STANDIN_ARGS_LOG"), logPath);
    // "check" is the command passed to the process, and it must exit with 0.
    EXPECT_EQ(engine.runToEnd(document(), QStringLiteral("check")), 0);
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Only the first line of the record is read. It must hold a positive pid and args of the
    // command, -c and the document path.
    const QJsonObject entry = QJsonDocument::fromJson(log.readLine()).object();
    EXPECT_GT(entry.value(QStringLiteral("pid")).toInteger(), 0);
    EXPECT_EQ(entry.value(QStringLiteral("args")).toArray(),
              (QJsonArray{QStringLiteral("check"), QStringLiteral("-c"), engine.documentPath()}));
}

TEST(EngineStandinFaults, VersionCommandPrintsTheVersionLine) {
    QProcess process;
    // Runs the binary directly with "version" and no document, outside StandinProcess.
    process.start(QStringLiteral(VEYRA_ENGINE_STANDIN_PATH), {QStringLiteral("version")});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().startsWith("sing-box version "));
}

}  // namespace
}  // namespace veyra::test
