#include "first_frame_report.h"

#include <QChildEvent>
#include <QEvent>
#include <QWidget>
#include <QtGlobal>

#include <chrono>
#include <cstdio>

namespace veyra::host {

namespace {

void report(const char* event) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf(
        "veyra-bench %s %lld\n", event,
        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    std::fflush(stdout);
}

// Reports the window's first paint, and the first paint of a widget placed in it: a window can
// appear empty and receive its page later.
class FirstFrameReporter : public QObject {
public:
    explicit FirstFrameReporter(QWidget* window) : QObject(window), m_window(window) {
        window->installEventFilter(this);
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            child->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::ChildAdded && !m_contentReported) {
            if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType()) {
                child->installEventFilter(this);
            }
        } else if (event->type() == QEvent::Paint) {
            if (watched == m_window && !m_shownReported) {
                m_shownReported = true;
                report("shown");
            } else if (watched != m_window && !m_contentReported) {
                m_contentReported = true;
                report("content");
            }
            // The window stays watched for the children it receives until both are reported.
            if (watched != m_window || (m_shownReported && m_contentReported)) {
                watched->removeEventFilter(this);
            }
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_shownReported = false;
    bool m_contentReported = false;
};

}  // namespace

void reportFirstFrameWhenAsked(QWidget* window) {
    if (qEnvironmentVariable("VEYRA_BENCH_REPORT") != QLatin1String("1")) {
        return;
    }
    new FirstFrameReporter(window);
}

}  // namespace veyra::host
