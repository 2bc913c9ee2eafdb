// veyra: owns the process, the application object and the one main window; everything else is
// the app library's.
#include "app_main.h"
#include "command_line.h"
#include "first_frame_report.h"
#include "main_window.h"
#include "platform/gui/register_platform.h"
#include "platform/system/heap_trim.h"
#include "platform/system/log_file.h"
#include "platform/system/single_instance.h"
#include "window_activation.h"

#include <QApplication>
#include <QStandardPaths>

#include <cstdio>

namespace {

QStringList processArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

}  // namespace

int main(int argc, char** argv) {
    veyra::limitHeapArenas();
    const veyra::host::CommandLine commandLine =
        veyra::host::parseCommandLine(processArguments(argc, argv), QStringLiteral(VEYRA_VERSION));
    switch (commandLine.action) {
        case veyra::host::CommandLine::Action::run:
            break;
        case veyra::host::CommandLine::Action::showVersion:
        case veyra::host::CommandLine::Action::showHelp:
            std::fputs(qPrintable(commandLine.text + QLatin1Char('\n')), stdout);
            return 0;
        case veyra::host::CommandLine::Action::fail:
            std::fputs(qPrintable(commandLine.text + QLatin1Char('\n')), stderr);
            return 2;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Veyra"));
    QApplication::setApplicationName(QStringLiteral("veyra"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veyra"));
    // Matches the installed menu entry, so docks and Wayland compositors group the window with it.
    QApplication::setDesktopFileName(QStringLiteral("veyra"));
    QApplication::setApplicationVersion(QStringLiteral(VEYRA_VERSION));
    veyra::installLogFile(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                          QStringLiteral("/logs"));
    // The app lives on in the tray when its window is closed; it quits from the tray or its own
    // quit dialog.
    QApplication::setQuitOnLastWindowClosed(false);

    // A second start brings the running copy's window forward and ends before opening its own.
    veyra::SingleInstance instance(veyra::SingleInstance::serverNameFor(QStringLiteral("veyra")));
    if (!instance.claim()) {
        instance.handOver();
        return 0;
    }

    veyra::host::MainWindow window;
    veyra::host::reportFirstFrameWhenAsked(&window);
    veyra::Platform platform = veyra::registerPlatformFacilities(&window);
    veyra::host::bringForwardOnRequest(instance, window, platform.windowManager);
    // The task must outlive the event loop's start; it finishes once the root page is in place.
    auto appTask = veyra::appMain(std::move(platform), &window);
    return QApplication::exec();
}
