// veyra: owns the process, the application object and the one main window; everything else is
// the app library's.
#include "app_main.h"
#include "first_frame_report.h"
#include "main_window.h"
#include "platform/gui/register_platform.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Veyra"));
    QApplication::setApplicationName(QStringLiteral("veyra"));
    QApplication::setApplicationDisplayName(QStringLiteral("Veyra"));
    QApplication::setApplicationVersion(QStringLiteral(VEYRA_VERSION));
    // The app lives on in the tray when its window is closed; it quits from the tray or its own
    // quit dialog.
    QApplication::setQuitOnLastWindowClosed(false);

    veyra::host::MainWindow window;
    veyra::host::reportFirstFrameWhenAsked(&window);
    // The task must outlive the event loop's start; it finishes once the root page is in place.
    auto appTask = veyra::appMain(veyra::registerPlatformFacilities(&window), &window);
    return QApplication::exec();
}
