/*
 * Gives the otherwise empty main window a fixed object name.
 */
#include "main_window.h"

namespace veyra::host {

MainWindow::MainWindow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainWindow"));
}

}  // namespace veyra::host
