// Idle CPU of the signed-in app with the tunnel connected: measured over a stretch with the
// window shown and another with it hidden (as when it runs on in the tray), side by side.
//
//     veyra-bench-idle-cpu [--seconds N]
//
// Run it under a display server (xvfb-run -a with QT_QPA_PLATFORM=xcb) for figures that include
// real painting; without a display it uses the offscreen platform.

#include "cpu_meter.h"
#include "idle_session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoroTimer>
#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <exception>

namespace {

using namespace std::chrono_literals;

// The share of one core the app may use while idle with its window shown.
constexpr double kShownLimitPercent = 2.0;
// Lets the work that follows a connection (traffic reader, address look-up) and a window change
// get going before a measurement starts.
constexpr auto kSettleAfterConnect = 4s;
constexpr auto kSettleAfterWindowChange = 1s;

struct Phase {
    double sharePercent = 0.0;
    double cpuSeconds = 0.0;
    double wallSeconds = 0.0;
};

QCoro::Task<Phase> measure(std::chrono::seconds length) {
    veyra::bench::CpuMeter meter;
    const auto cpuBefore = veyra::bench::CpuMeter::processCpuTime();
    meter.start();
    co_await QCoro::sleepFor(length);
    Phase phase;
    phase.sharePercent = meter.shareOfOneCoreSinceStart();
    phase.wallSeconds = std::chrono::duration<double>(meter.wallSinceStart()).count();
    phase.cpuSeconds =
        std::chrono::duration<double>(veyra::bench::CpuMeter::processCpuTime() - cpuBefore).count();
    co_return phase;
}

void printPhase(const char* name, const Phase& phase) {
    std::printf("  %-14s %9.3f s %9.1f s %10.2f %%\n", name, phase.cpuSeconds, phase.wallSeconds,
                phase.sharePercent);
}

QCoro::Task<> run(veyra::bench::IdleSession& session, std::chrono::seconds length) {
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
        const Phase shown = co_await measure(length);
        session.hideWindow();
        co_await QCoro::sleepFor(kSettleAfterWindowChange);
        const Phase hidden = co_await measure(length);
        session.showWindow();

        std::printf("  %-14s %11s %11s %12s\n", "phase", "CPU time", "wall", "one core");
        printPhase("window shown", shown);
        printPhase("window hidden", hidden);
        const bool underLimit = shown.sharePercent < kShownLimitPercent;
        std::printf("shown under %.0f %%: %s\n", kShownLimitPercent, underLimit ? "yes" : "no");
        std::printf("%s\n", underLimit ? "PASS" : "FAIL");
        exitCode = underLimit ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "veyra-bench-idle-cpu: %s\n", error.what());
    }
    co_await session.stop();
    std::fflush(stdout);
    QCoreApplication::exit(exitCode);
}

}  // namespace

int main(int argc, char* argv[]) {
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
    parser.addOption(secondsOption);
    parser.process(app);
    bool valid = false;
    const int seconds = parser.value(secondsOption).toInt(&valid);
    if (!valid || seconds <= 0) {
        std::fprintf(stderr, "veyra-bench-idle-cpu: --seconds needs a positive whole number\n");
        return 2;
    }

    veyra::bench::IdleSession session;
    auto task = run(session, std::chrono::seconds(seconds));
    return QApplication::exec();
}
