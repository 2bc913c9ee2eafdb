// veyra: owns the process, the application object and the one main window; everything else is
// the app library's.
#include "app_main.h"
#include "first_frame_report.h"
#include "main_window.h"
#include "platform/gui/register_platform.h"
#include "platform/system/heap_trim.h"
#include "platform/system/single_instance.h"
#include "window_activation.h"

#include <QApplication>

int main(int argc, char** argv) {
    veyra::limitHeapArenas();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Veyra"));
    QApplication::setApplicationName(QStringLiteral("veyra"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veyra"));
    QApplication::setApplicationVersion(QStringLiteral(VEYRA_VERSION));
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
