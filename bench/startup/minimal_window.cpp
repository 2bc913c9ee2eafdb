// The baseline of the start-up benchmark: the least a Qt Widgets program does to show a window
// of veyra's size.
#include "first_frame_report.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(960, 680);
    veyra::host::reportFirstFrameWhenAsked(&window);
    window.show();
    return app.exec();
}
