// Idle CPU of the signed-in app with the tunnel connected: measured over a stretch with the
// window shown (the home screen, its speed chart and connection clock running) and another with
// it hidden (as when it runs on in the tray), side by side. Then its resident memory with the home
// screen shown and connected, beside that of the start benchmark's floor program (a minimal
// window with Chinese text and one HTTPS request) measured in the same run.
//
//     veyra-bench-idle-cpu [--seconds N] [--floor-runs N]
//
// Run it under a display server (xvfb-run -a with QT_QPA_PLATFORM=xcb) for figures that include
// real painting; without a display it uses the offscreen platform.

#include "cpu_meter.h"
#include "idle_session.h"
#include "isolated_environment.h"
#include "paint_census.h"
#include "program_probe.h"

#include "platform/system/heap_trim.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoroTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

namespace {

using namespace std::chrono_literals;

// The share of one core the app may use while idle with its window shown.
constexpr double kShownLimitPercent = 0.5;
// Resident memory with the home screen shown and connected, against the floor program's.
constexpr double kMemoryLimitRatio = 1.35;
// Lets the work that follows a connection (traffic reader, address look-up) and a window change
// get going before a measurement starts.
constexpr auto kSettleAfterConnect = 4s;
constexpr auto kSettleAfterWindowChange = 1s;

struct Phase {
    double sharePercent = 0.0;
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
};

QCoro::Task<Phase> measure(std::chrono::seconds length,
                           veyra::bench::PaintCensus* census = nullptr) {
    veyra::bench::CpuMeter meter;
    if (census) {
        census->start();
    }
    const auto cpuBefore = veyra::bench::CpuMeter::processCpuTime();
    meter.start();
    co_await QCoro::sleepFor(length);
    if (census) {
        census->stop();
    }
    Phase phase;
    phase.sharePercent = meter.shareOfOneCoreSinceStart();
    phase.wallSeconds = std::chrono::duration<double>(meter.wallSinceStart()).count();
    phase.cpuSeconds =
        std::chrono::duration<double>(veyra::bench::CpuMeter::processCpuTime() - cpuBefore).count();
    co_return phase;
}

qint64 ownResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').constFirst().toLongLong();
        }
    }
    return 0;
}

// The median resident memory of the floor program over a few runs, on this process's platform.
double floorResidentMb(int runs) {
    QTemporaryDir root;
    QTemporaryDir runtimeRoot;
    veyra::bench::ProbeSettings settings;
    settings.environment = veyra::bench::isolatedEnvironment(root.path(), runtimeRoot.path(),
                                                             QGuiApplication::platformName());
    QList<double> figures;
    for (int run = 0; run < runs; ++run) {
        const veyra::bench::ProbeResult result = veyra::bench::probeProgram(
            QCoreApplication::applicationDirPath() + QStringLiteral("/veyra-bench-minimal-window"),
            settings, {QStringLiteral("--text-and-https")});
        figures.append(double(result.residentKb) / 1024.0);
    }
    std::sort(figures.begin(), figures.end());
    return figures.at(figures.size() / 2);
}

void printPhase(const char* name, const Phase& phase) {
    std::printf("  %-14s %9.3f s %9.1f s %10.2f %%\n", name, phase.cpuSeconds, phase.wallSeconds,
                phase.sharePercent);
}

QCoro::Task<> run(veyra::bench::IdleSession& session, std::chrono::seconds length, int floorRuns) {
    int exitCode = 1;
    try {
        co_await session.start();
        std::printf(
            "veyra-bench-idle-cpu: signed in, main shell shown, tunnel connected to %s; "
            "platform %s; "
            "%lld s per phase\n",
            session.connectedNodeName().toUtf8().constData(),
            QGuiApplication::platformName().toUtf8().constData(),
            static_cast<long long>(length.count()));
        std::fflush(stdout);
        co_await QCoro::sleepFor(kSettleAfterConnect);
        veyra::bench::PaintCensus census;
        const Phase shown = co_await measure(length, &census);
        const double residentMb = double(ownResidentKb()) / 1024.0;
        session.hideWindow();
        co_await QCoro::sleepFor(kSettleAfterWindowChange);
        const Phase hidden = co_await measure(length);
        session.showWindow();

        std::printf("  %-14s %11s %11s %12s\n", "phase", "CPU time", "wall", "one core");
        printPhase("window shown", shown);
        printPhase("window hidden", hidden);
        std::printf("  paints per second with the window shown:\n");
        for (const auto& [kind, count] : census.counts()) {
            std::printf("    %-28s %6.2f\n", kind.toUtf8().constData(),
                        double(count) / shown.wallSeconds);
        }
        const bool underLimit = shown.sharePercent < kShownLimitPercent;
        std::printf("shown under %.1f %%: %s\n", kShownLimitPercent, underLimit ? "yes" : "no");

        co_await session.stop();
        const double floorMb = floorResidentMb(floorRuns);
        const double ratio = residentMb / floorMb;
        const bool memoryUnderLimit = ratio <= kMemoryLimitRatio;
        std::printf("  %-40s %8.1f MB\n", "home shown and connected (this process)", residentMb);
        std::printf("  %-40s %8.1f MB\n", "floor: minimal + text + https (median)", floorMb);
        std::printf("memory %.2fx the floor, at most %.2fx: %s\n", ratio, kMemoryLimitRatio,
                    memoryUnderLimit ? "yes" : "no");
        std::printf("%s\n", underLimit && memoryUnderLimit ? "PASS" : "FAIL");
        exitCode = underLimit && memoryUnderLimit ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "veyra-bench-idle-cpu: %s\n", error.what());
    }
    co_await session.stop();
    std::fflush(stdout);
    QCoreApplication::exit(exitCode);
}

}  // namespace

int main(int argc, char* argv[]) {
    // As the app's own main does.
    veyra::limitHeapArenas();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // A developer's overrides file must not redirect the demo session.
    qunsetenv("VEYRA_DEV_OVERRIDES");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Idle CPU of the signed-in app with a connected tunnel."));
    parser.addHelpOption();
    QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                     QStringLiteral("Length of each phase (default 30)."),
                                     QStringLiteral("N"), QStringLiteral("30"));
    QCommandLineOption floorRunsOption(
        QStringLiteral("floor-runs"),
        QStringLiteral("Runs of the floor program for its memory figure (default 3)."),
        QStringLiteral("N"), QStringLiteral("3"));
    parser.addOption(secondsOption);
    parser.addOption(floorRunsOption);
    parser.process(app);
    bool valid = false;
    const int seconds = parser.value(secondsOption).toInt(&valid);
    if (!valid || seconds <= 0) {
        std::fprintf(stderr, "veyra-bench-idle-cpu: --seconds needs a positive whole number\n");
        return 2;
    }

    veyra::bench::IdleSession session;
    const int floorRuns = std::max(1, parser.value(floorRunsOption).toInt());
    auto task = run(session, std::chrono::seconds(seconds), floorRuns);
    return QApplication::exec();
}
