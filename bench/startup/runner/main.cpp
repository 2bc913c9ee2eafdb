// Starts veyra and a minimal Qt Widgets window alternately, several times each, in the same
// isolated environment, and compares the medians of time to first frame and resident memory.
#include "isolated_environment.h"
#include "program_probe.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>

namespace {

using veyra::bench::ProbeResult;
using veyra::bench::ProbeSettings;

constexpr double kStartTarget = 1.3;
constexpr double kMemoryTarget = 1.5;

struct Series {
    QList<double> shownMs;
    QList<double> residentMb;
    bool webEngineMapped = false;

    void add(const ProbeResult& result) {
        shownMs.append(result.shownMs);
        residentMb.append(static_cast<double>(result.residentKb) / 1024.0);
        webEngineMapped = webEngineMapped || result.webEngineMapped;
    }
};

double median(QList<double> values) {
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void printRow(const char* name, const Series& series) {
    std::printf("%-22s %10.1f %10.1f %10.1f %12.1f\n", name, median(series.shownMs),
                *std::min_element(series.shownMs.begin(), series.shownMs.end()),
                *std::max_element(series.shownMs.begin(), series.shownMs.end()),
                median(series.residentMb));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Compares veyra's start-up time and resident memory with a minimal Qt window."));
    parser.addHelpOption();
    const QString binDir = QCoreApplication::applicationDirPath();
    QCommandLineOption runsOption(QStringLiteral("runs"), QStringLiteral("Runs of each program."),
                                  QStringLiteral("N"), QStringLiteral("10"));
    QCommandLineOption sampleOption(QStringLiteral("sample-after-ms"),
                                    QStringLiteral("When resident memory is read."),
                                    QStringLiteral("MS"), QStringLiteral("3000"));
    QCommandLineOption veyraOption(QStringLiteral("veyra"), QStringLiteral("The app to measure."),
                                   QStringLiteral("PATH"), binDir + QStringLiteral("/veyra"));
    QCommandLineOption minimalOption(
        QStringLiteral("minimal"), QStringLiteral("The baseline program."), QStringLiteral("PATH"),
        binDir + QStringLiteral("/veyra-bench-minimal-window"));
    QCommandLineOption platformOption(
        QStringLiteral("platform"),
        QStringLiteral("Qt platform plugin: offscreen, or xcb on a display (e.g. under xvfb-run)."),
        QStringLiteral("NAME"), QStringLiteral("offscreen"));
    parser.addOptions({runsOption, sampleOption, veyraOption, minimalOption, platformOption});
    parser.process(app);

    const int runs = std::max(1, parser.value(runsOption).toInt());
    QTemporaryDir root;
    if (!root.isValid()) {
        std::fprintf(stderr, "veyra-bench-startup: cannot create a temporary directory\n");
        return 2;
    }
    ProbeSettings settings;
    const QString platform = parser.value(platformOption);
    settings.environment = veyra::bench::isolatedEnvironment(root.path(), platform);
    settings.sampleAfter = std::chrono::milliseconds(parser.value(sampleOption).toInt());
    const QString veyraPath = parser.value(veyraOption);
    const QString minimalPath = parser.value(minimalOption);

    std::printf(
        "veyra-bench-startup: %d runs each, alternating, platform %s, memory read %lld ms "
        "after start\n",
        runs, qPrintable(platform), static_cast<long long>(settings.sampleAfter.count()));
    std::fflush(stdout);
    Series veyra;
    Series minimal;
    Series textAndHttps;
    const QStringList textAndHttpsArguments{QStringLiteral("--text-and-https")};
    try {
        // One discarded run of each fills the page cache and the isolated caches.
        veyra::bench::probeProgram(minimalPath, settings);
        veyra::bench::probeProgram(minimalPath, settings, textAndHttpsArguments);
        veyra::bench::probeProgram(veyraPath, settings);
        for (int i = 0; i < runs; ++i) {
            // Alternate which goes first so that neither always runs on a warmer machine.
            if (i % 2 == 0) {
                minimal.add(veyra::bench::probeProgram(minimalPath, settings));
                textAndHttps.add(
                    veyra::bench::probeProgram(minimalPath, settings, textAndHttpsArguments));
                veyra.add(veyra::bench::probeProgram(veyraPath, settings));
            } else {
                veyra.add(veyra::bench::probeProgram(veyraPath, settings));
                textAndHttps.add(
                    veyra::bench::probeProgram(minimalPath, settings, textAndHttpsArguments));
                minimal.add(veyra::bench::probeProgram(minimalPath, settings));
            }
            std::fprintf(stderr, ".");
            std::fflush(stderr);
        }
        std::fprintf(stderr, "\n");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "\nveyra-bench-startup: %s\n", error.what());
        return 2;
    }

    std::printf("%-22s %10s %10s %10s %12s\n", "", "shown ms", "min", "max", "RSS MB");
    printRow("minimal window", minimal);
    printRow("minimal + text + https", textAndHttps);
    printRow("veyra", veyra);
    const double startRatio = median(veyra.shownMs) / median(minimal.shownMs);
    const double memoryRatio = median(veyra.residentMb) / median(minimal.residentMb);
    std::printf("ratio veyra/minimal: start %.2f (target <= %.1f), memory %.2f (target <= %.1f)\n",
                startRatio, kStartTarget, memoryRatio, kMemoryTarget);
    // For reading the figures: how much of veyra's cost is its own, beyond the Chinese text and
    // the HTTPS start-up request that any build of it has.
    std::printf("ratio veyra/(minimal + text + https): start %.2f, memory %.2f\n",
                median(veyra.shownMs) / median(textAndHttps.shownMs),
                median(veyra.residentMb) / median(textAndHttps.residentMb));
    std::printf("QtWebEngine mapped in veyra: %s\n", veyra.webEngineMapped ? "yes" : "no");
    const bool met =
        startRatio <= kStartTarget && memoryRatio <= kMemoryTarget && !veyra.webEngineMapped;
    std::printf("%s\n", met ? "targets met" : "TARGETS MISSED");
    return met ? 0 : 1;
}
