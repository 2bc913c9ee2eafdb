#include "first_frame_report.h"

#include <QEvent>
#include <QWidget>
#include <QtGlobal>

#include <chrono>
#include <cstdio>

namespace veyra::host {

namespace {

class FirstFrameReporter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("veyra-bench shown %lld\n",
                        static_cast<long long>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void reportFirstFrameWhenAsked(QWidget* window) {
    if (qEnvironmentVariable("VEYRA_BENCH_REPORT") != QLatin1String("1")) {
        return;
    }
    window->installEventFilter(new FirstFrameReporter(window));
}

}  // namespace veyra::host
