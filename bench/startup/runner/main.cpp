// Starts veyra, a minimal Qt window and that window with Chinese text and an HTTPS request
// alternately, several times each, in the same isolated environment, and compares the medians
// of the time until each is on screen and of resident memory.
#include "isolated_environment.h"
#include "program_probe.h"
#include "startup_report.h"
#include "window_map_watcher.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

namespace {

using veyra::bench::ProbeSeries;
using veyra::bench::ProbeSettings;

struct Programs {
    QString veyra;
    QString minimal;
};

// One discarded run of each first fills the page cache and the isolated caches; then each round
// runs all three, alternating the order so that neither always runs on a warmer machine.
void measure(const Programs& programs, const ProbeSettings& settings, int runs,
             ProbeSeries& minimal, ProbeSeries& floor, ProbeSeries& veyra) {
    const QStringList floorArguments{QStringLiteral("--text-and-https")};
    const auto runMinimal = [&] { return veyra::bench::probeProgram(programs.minimal, settings); };
    const auto runFloor = [&] {
        return veyra::bench::probeProgram(programs.minimal, settings, floorArguments);
    };
    const auto runVeyra = [&] { return veyra::bench::probeProgram(programs.veyra, settings); };
    runMinimal();
    runFloor();
    runVeyra();
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            minimal.add(runMinimal());
            floor.add(runFloor());
            veyra.add(runVeyra());
        } else {
            veyra.add(runVeyra());
            floor.add(runFloor());
            minimal.add(runMinimal());
        }
        std::fprintf(stderr, ".");
        std::fflush(stderr);
    }
    std::fprintf(stderr, "\n");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Compares veyra's start-up time with a minimal Qt window's and its resident memory with "
        "that window's showing Chinese text and making an HTTPS request.\n"
        "Exit status: 0 when the enforced targets are met, 1 when one is missed or QtWebEngine "
        "was loaded, 2 when a program could not be measured."));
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
        QStringLiteral("Qt platform plugin: offscreen, or xcb on an X display (e.g. under "
                       "xvfb-run -a), where start is taken when the window is mapped."),
        QStringLiteral("NAME"), QStringLiteral("offscreen"));
    QCommandLineOption enforceOption(
        QStringLiteral("enforce"),
        QStringLiteral("Targets that decide the exit status: all, or memory (start times on a "
                       "shared machine are noisy; the start ratio is still printed)."),
        QStringLiteral("WHICH"), QStringLiteral("all"));
    parser.addOptions(
        {runsOption, sampleOption, veyraOption, minimalOption, platformOption, enforceOption});
    parser.process(app);

    const QString enforce = parser.value(enforceOption);
    if (enforce != QLatin1String("all") && enforce != QLatin1String("memory")) {
        std::fprintf(stderr, "veyra-bench-startup: --enforce takes all or memory\n");
        return 2;
    }
    const int runs = std::max(1, parser.value(runsOption).toInt());
    QTemporaryDir root;
    // In memory where the system offers it, as a desktop's /run/user/UID is.
    const QString sharedMemory = QStringLiteral("/dev/shm");
    QTemporaryDir runtimeRoot(QFileInfo(sharedMemory).isWritable()
                                  ? sharedMemory + QStringLiteral("/veyra-bench-XXXXXX")
                                  : root.path() + QStringLiteral("/run-XXXXXX"));
    if (!root.isValid() || !runtimeRoot.isValid()) {
        std::fprintf(stderr, "veyra-bench-startup: cannot create a temporary directory\n");
        return 2;
    }
    const QString platform = parser.value(platformOption);
    ProbeSettings settings;
    settings.environment =
        veyra::bench::isolatedEnvironment(root.path(), runtimeRoot.path(), platform);
    settings.sampleAfter = std::chrono::milliseconds(parser.value(sampleOption).toInt());

    std::printf(
        "veyra-bench-startup: %d runs each, alternating, platform %s, memory read %lld ms "
        "after start\n",
        runs, qPrintable(platform), static_cast<long long>(settings.sampleAfter.count()));
    std::fflush(stdout);
    ProbeSeries minimal;
    ProbeSeries floor;
    ProbeSeries veyra;
    try {
        std::unique_ptr<veyra::bench::WindowMapWatcher> watcher;
        if (platform == QLatin1String("xcb")) {
            watcher = std::make_unique<veyra::bench::WindowMapWatcher>();
            settings.mapWatcher = watcher.get();
        }
        measure({parser.value(veyraOption), parser.value(minimalOption)}, settings, runs, minimal,
                floor, veyra);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "\nveyra-bench-startup: %s\n", error.what());
        return 2;
    }
    const bool met = veyra::bench::printStartupReport(
        {minimal, floor, veyra, settings.mapWatcher != nullptr, enforce == QLatin1String("all")});
    return met ? 0 : 1;
}
