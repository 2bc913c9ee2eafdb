/*
 * Runs the built demo server program as a child process, using a temporary state directory and
 * port 0, then waits for the overrides line it prints on standard output. It checks that the
 * client's build settings accept the overrides file the program wrote. It also checks that both
 * connectivity-check URLs answer 204 to a client trusting the printed CA file. SIGTERM ends the
 * run, and the program must exit normally with code 0.
 */
#include "core/build_settings.h"
#include "core/json.h"
#include "net/http_client.h"
#include "support/coro_test.h"

#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace veyra {
namespace {

// The longest wait for the program to print its overrides, and so to finish starting.
constexpr int kStartLimitMs = 60000;

// Reads the program's standard output until the overrides line; returns its JSON.
Json waitForOverrides(QProcess& process) {
    // Output is gathered across polls because a line can arrive in several pieces.
    QByteArray seen;
    const QByteArray marker = "overrides ";
    Json overrides;
    (void)QTest::qWaitFor(
        [&] {
            seen += process.readAllStandardOutput();
            for (const QByteArray& line : seen.split('\n')) {
                // A marker line is taken only when everything seen so far ends with a newline, so
                // a partly received last line is never parsed.
                if (line.startsWith(marker) && seen.endsWith('\n')) {
                    // Parsing does not throw: malformed text gives a discarded value, which the
                    // caller's is_object check rejects.
                    overrides = Json::parse(line.mid(marker.size()).toStdString(), nullptr, false);
                    return true;
                }
            }
            // Stops early if the program has exited; otherwise it waits up to kStartLimitMs, and
            // overrides stays null if no line came.
            return process.state() == QProcess::NotRunning;
        },
        kStartLimitMs);
    return overrides;
}

TEST(DemoServerProgram, PrintsItsOverridesAndAnswersTheConnectivityChecks) {
    QTemporaryDir stateDir;
    QProcess process;
    process.setProgram(QStringLiteral(VEYRA_BIN_DIR "/veyra-demo-server"));
    // Port 0 leaves the port to be chosen at run time, so the test relies only on the URLs the
    // program prints.
    process.setArguments({QStringLiteral("--state"), stateDir.path(), QStringLiteral("--port"),
                          QStringLiteral("0")});
    process.start();
    ASSERT_TRUE(process.waitForStarted(10000));

    const Json overrides = waitForOverrides(process);
    ASSERT_TRUE(overrides.is_object()) << process.readAllStandardError().toStdString();
    // The client's build settings take the written file as it stands.
    BuildSettings settings = BuildSettings::compiled();
    // An empty QString from applyOverridesFile means the file was applied without error.
    EXPECT_EQ(settings.applyOverridesFile(stateDir.filePath(QStringLiteral("overrides.json"))),
              QString());
    EXPECT_EQ(toStdString(settings.relayKey), overrides["relayKey"]);
    EXPECT_EQ(toStdString(settings.defaultRelayDomain), overrides["defaultRelayDomain"]);

    HttpClientOptions options;
    options.proxy = ProxyChoice::none();
    options.extraCaCertificates =
        QSslCertificate::fromPath(toQString(overrides["extraCaFile"].get<std::string>()));
    // The printed CA file must hold exactly one certificate.
    ASSERT_EQ(options.extraCaCertificates.size(), 1);
    HttpClient client(options);
    for (const char* key : {"connectivityCheckUrl", "engineCheckUrl"}) {
        SCOPED_TRACE(key);
        const QUrl url(toQString(overrides[key].get<std::string>()));
        EXPECT_EQ(url.path(), QStringLiteral("/generate_204"));
        EXPECT_EQ(await(client.get(url, ResponseType::Text)).status, 204);
    }

    process.terminate();  // SIGTERM
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

}  // namespace
}  // namespace veyra
