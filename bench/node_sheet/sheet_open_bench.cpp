/*
 * Measures whether the node sheet's opening cost grows with the list. Two subjects, one with 10
 * nodes and one with 10,000, each get their own loaded container and a shown 960×680 window. After
 * one unmeasured opening each, they are opened alternately for nine runs, and the median of the
 * larger is compared with the median of the smaller against a 2× ratio.
 */
#include "sheet_open_bench.h"

#include "bench_support.h"
#include "pages/nodes/node_sheet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace veyra::bench {

namespace {

constexpr int kRuns = 9;
constexpr double kTargetRatio = 2.0;

struct Subject {
    int nodes;
    std::unique_ptr<AppContainer> container;
    std::unique_ptr<QWidget> window;
    std::vector<double> millis;
};

// A nested event loop, so animations and queued work carry on during the wait, unlike a plain
// sleep.
void pause(int millis) {
    QEventLoop loop;
    QTimer::singleShot(millis, &loop, &QEventLoop::quit);
    loop.exec();
}

// Building and opening the sheet, then (once it has slid in) painting it: everything the user
// waits for except the slide itself, which takes the same time for any list.
double openOnce(Subject& subject) {
    QElapsedTimer timer;
    timer.start();
    auto* sheet = new NodeSheet(subject.window.get(), *subject.container, {});
    sheet->open();
    // Queued work from open() is processed inside the first timed span, so it is counted.
    QCoreApplication::processEvents();
    qint64 spent = timer.nsecsElapsed();
    // The 300 ms wait falls between the two timed spans and is not counted.
    pause(300);
    timer.restart();
    const QPixmap frame = subject.window->grab();
    spent += timer.nsecsElapsed();
    delete sheet;
    QCoreApplication::processEvents();
    // A null grab returns 0 ms; a zero median for the small list fails the check below.
    return frame.isNull() ? 0.0 : static_cast<double>(spent) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Takes the middle element of a sorted copy, the upper middle for an even count; with nine
    // runs it is the fifth. It needs a non-empty vector.
    return values[values.size() / 2];
}

}  // namespace

bool runSheetOpenBenchmark() {
    std::vector<Subject> subjects;
    for (int nodes : {10, 10000}) {
        QList<Server> servers;
        servers.reserve(nodes);
        for (int i = 0; i < nodes; ++i) {
            // Every node has the same address and port and differs only by its index.
            servers.append(benchNode(i, QStringLiteral("192.0.2.1"), 443));
        }
        Subject subject{nodes,
                        benchContainer(std::move(servers), makeMemoryPlatform().platform),
                        std::make_unique<QWidget>(),
                        {}};
        // Loading completes before any opening, so it is never measured.
        runToEnd(subject.container->serversProvider().future());
        subject.window->resize(960, 680);
        subject.window->show();
        subjects.push_back(std::move(subject));
    }
    // One unmeasured opening each warms fonts and caches.
    for (Subject& subject : subjects) {
        openOnce(subject);
    }
    for (int run = 0; run < kRuns; ++run) {
        for (Subject& subject : subjects) {
            subject.millis.push_back(openOnce(subject));
        }
    }
    const double small = median(subjects[0].millis);
    const double large = median(subjects[1].millis);
    // A zero small median gives a ratio of 0 instead of a division by zero.
    const double ratio = small > 0 ? large / small : 0;
    const bool met = small > 0 && ratio <= kTargetRatio;
    std::printf("node sheet opening (median of %d)\n", kRuns);
    std::printf("  %6d nodes: %8.2f ms\n", subjects[0].nodes, small);
    std::printf("  %6d nodes: %8.2f ms\n", subjects[1].nodes, large);
    std::printf("  ratio: %.2f (target <= %.1f) %s\n", ratio, kTargetRatio, met ? "met" : "MISSED");
    return met;
}

}  // namespace veyra::bench
