// Resident memory of the app around a payment sheet: before any sheet has opened (the web-view
// module not loaded), with the sheet showing the demo backend's payment page in the real web view,
// and after it has closed and its view is destroyed; for several rounds, so that what the engine
// keeps for the rest of the process once loaded stands apart from what each view costs. With
// --page chat the same is measured for the customer-service chat page over the demo chat loader.
//
//     veyra-bench-payment-sheet [--rounds N] [--page payment|chat]
//
// Without a display it uses the offscreen platform; under xvfb-run with QT_QPA_PLATFORM=xcb the
// figures include real painting.

#include "chat_round.h"
#include "memory_probe.h"
#include "payment_session.h"

#include "pages/payment/payment_sheet.h"
#include "pages/payment/payment_web_sheet.h"
#include "platform/configured_web_view_factory.h"
#include "platform/gui/web_view_module_loader.h"
#include "platform/memory/recording_url_opener.h"
#include "smaps_attribution.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoroTimer>
#include <QPointer>
#include <QToolButton>

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// What may stay resident once a sheet has closed, against the figure before it opened.
constexpr double kReleasedWithinMb = 15.0;
constexpr auto kPageWait = 60s;
// Lets the engine finish its own work after a load or a close (it tears a page down in steps).
constexpr auto kSettle = 3s;

double mb(qint64 kb) {
    return double(kb) / 1024.0;
}

void printReading(const char* what, const veyra::bench::MemoryReading& reading) {
    std::printf("  %-34s %9.1f MB   engine helpers: %d, %7.1f MB\n", what, mb(reading.residentKb),
                reading.childCount, mb(reading.childrenResidentKb));
}

// Opens a sheet on a fresh payment page, waits until the page is shown, reads memory, closes it
// with its close button and waits until its view is gone.
QCoro::Task<std::pair<veyra::bench::MemoryReading, veyra::bench::MemoryReading>> oneRound(
    veyra::bench::PaymentSession& session, QWidget& page, veyra::WebViewFactory& factory) {
    const QString address = co_await session.newPaymentPage();
    std::optional<bool> outcome;
    auto sheetTask = [](QWidget* context, veyra::WebViewFactory& views, QUrl url,
                        std::optional<bool>& out) -> QCoro::Task<> {
        out = co_await veyra::PaymentWebSheet::open(context, views, std::move(url));
    }(&page, factory, QUrl(address), outcome);

    const QPointer<veyra::PaymentSheet> sheet = page.window()->findChild<veyra::PaymentSheet*>();
    const auto pageWaitEnds = std::chrono::steady_clock::now() + kPageWait;
    while (!sheet || sheet->progress() < 1.0 ||
           sheet->webView()->widget()->accessibleName() != QStringLiteral("演示支付")) {
        if (!sheet || std::chrono::steady_clock::now() > pageWaitEnds) {
            throw std::runtime_error(
                QStringLiteral("the demo payment page did not show in the sheet (%1, %2)")
                    .arg(sheet ? sheet->progress() : -1.0)
                    .arg(sheet ? sheet->webView()->widget()->accessibleName() : QString())
                    .toStdString());
        }
        co_await QCoro::sleepFor(100ms);
    }
    co_await QCoro::sleepFor(kSettle);
    const veyra::bench::MemoryReading open = veyra::bench::readMemory();

    sheet->closeButton()->click();
    while (!outcome) {
        co_await QCoro::sleepFor(100ms);
    }
    co_await QCoro::sleepFor(kSettle);
    co_return std::pair{open, veyra::bench::readMemory()};
}

QCoro::Task<> run(veyra::bench::PaymentSession& session, int rounds, bool chat) {
    int exitCode = 2;
    try {
        co_await session.start();
        QWidget window;
        window.resize(960, 680);
        auto* page = new QWidget(&window);
        page->setGeometry(window.rect());
        window.show();
        co_await QCoro::sleepFor(kSettle);

        auto loader = std::make_shared<veyra::WebViewModuleLoader>();
        auto shared = std::make_shared<veyra::ConfiguredWebViewFactory>(
            loader, QList<QSslCertificate>{session.caCertificate()},
            std::make_shared<veyra::RecordingUrlOpener>());
        veyra::ConfiguredWebViewFactory& factory = *shared;
        const veyra::bench::MemoryReading before = veyra::bench::readMemory();
        std::printf("veyra-bench-payment-sheet: %s, platform %s, %d rounds\n",
                    chat ? "chat page" : "payment sheet",
                    QGuiApplication::platformName().toUtf8().constData(), rounds);
        printReading("before any sheet", before);
        QList<veyra::bench::MemoryReading> afters;
        for (int round = 1; round <= rounds; ++round) {
            // One co_await per statement: GCC mishandles co_await inside a conditional.
            std::pair<veyra::bench::MemoryReading, veyra::bench::MemoryReading> readings;
            if (chat) {
                readings = co_await veyra::bench::oneChatRound(*page, shared);
            } else {
                readings = co_await oneRound(session, *page, factory);
            }
            const auto& [open, after] = readings;
            const QByteArray openName =
                QStringLiteral("round %1: %2 open")
                    .arg(round)
                    .arg(chat ? QStringLiteral("chat") : QStringLiteral("sheet"))
                    .toUtf8();
            const QByteArray afterName =
                QStringLiteral("round %1: closed, view gone").arg(round).toUtf8();
            printReading(openName.constData(), open);
            printReading(afterName.constData(), after);
            afters.append(after);
        }

        const double kept = mb(afters.constFirst().residentKb - before.residentKb);
        const double growth = mb(afters.constLast().residentKb - afters.constFirst().residentKb);
        std::printf("after the first close: %+.1f MB against before\n", kept);
        std::printf("largest changes by mapping, first close against before:\n");
        for (const auto& change : veyra::bench::largestDifferences(afters.constFirst().byMapping,
                                                                   before.byMapping, 12)) {
            std::printf("  %-40s %+9.1f MB\n", change.mapping.toUtf8().constData(),
                        mb(change.differenceKb()));
        }
        std::printf("after the last close: %+.1f MB against the first close\n", growth);
        const bool released = kept <= kReleasedWithinMb;
        const bool noGrowth = growth <= kReleasedWithinMb;
        std::printf("released to within %.0f MB of before: %s\n", kReleasedWithinMb,
                    released ? "yes" : "no (kept by the engine once loaded, see above)");
        std::printf("each later view released to within %.0f MB: %s\n", kReleasedWithinMb,
                    noGrowth ? "yes" : "no");
        std::printf("%s\n", noGrowth ? "PASS" : "FAIL");
        exitCode = noGrowth ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "veyra-bench-payment-sheet: %s\n", error.what());
    }
    std::fflush(stdout);
    QCoreApplication::exit(exitCode);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // The engine's sandbox refuses to run as root (containers, CI).
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")) {
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    // A developer's overrides file must not redirect the demo session.
    qunsetenv("VEYRA_DEV_OVERRIDES");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Resident memory before, during and after a payment sheet."));
    parser.addHelpOption();
    QCommandLineOption roundsOption(QStringLiteral("rounds"),
                                    QStringLiteral("Sheets opened and closed (default 3)."),
                                    QStringLiteral("N"), QStringLiteral("3"));
    parser.addOption(roundsOption);
    QCommandLineOption pageOption(QStringLiteral("page"),
                                  QStringLiteral("What to open: payment (default) or chat."),
                                  QStringLiteral("payment|chat"), QStringLiteral("payment"));
    parser.addOption(pageOption);
    parser.process(app);
    bool valid = false;
    const int rounds = parser.value(roundsOption).toInt(&valid);
    if (!valid || rounds < 1) {
        std::fprintf(stderr, "veyra-bench-payment-sheet: --rounds needs a positive whole number\n");
        return 2;
    }

    const QString pageKind = parser.value(pageOption);
    if (pageKind != QLatin1String("payment") && pageKind != QLatin1String("chat")) {
        std::fprintf(stderr, "veyra-bench-payment-sheet: --page is payment or chat\n");
        return 2;
    }

    veyra::bench::PaymentSession session;
    auto task = run(session, rounds, pageKind == QLatin1String("chat"));
    return QApplication::exec();
}
