#include "app_main.h"

#include "pages/root/default_router_pages.h"
#include "pages/root/nimbo_app.h"
#include "pages/shell/quit_sequence.h"
#include "pages/update/update_checker.h"
#include "platform/system/unix_quit_signals.h"
#include "providers/app_container.h"
#include "services/tray/tray_service.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <QCoroSignal>

#include <chrono>
#include <exception>
#include <memory>

namespace veyra {

namespace {

// How long startup waits for the window's first frame before going on regardless (a window
// that is never exposed must not hold startup back).
constexpr std::chrono::milliseconds kFirstFrameLimit{250};

// Notices the window's first paint.
class FirstFrameWatcher : public QObject {
    Q_OBJECT
public:
    explicit FirstFrameWatcher(QWidget* window) {
        if (window != nullptr) {
            window->installEventFilter(this);
        }
    }

    bool hasPainted() const { return m_painted; }

Q_SIGNALS:
    void painted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            watched->removeEventFilter(this);
            Q_EMIT painted();
        }
        return false;
    }

private:
    bool m_painted = false;
};

QCoro::Task<> waitForFirstFrame(QPointer<FirstFrameWatcher> watcher) {
    if (watcher && !watcher->hasPainted()) {
        co_await qCoro(watcher.data(), &FirstFrameWatcher::painted, kFirstFrameLimit);
    }
}

// Keeps the container alive for the rest of the process: the application object owns it, so it
// outlives the window and every page that reads it. SIGTERM, SIGINT and SIGHUP end the app through
// the same quit sequence as the tray's quit item, so the system proxy is cleared first.
class ContainerHolder : public QObject {
public:
    ContainerHolder(std::unique_ptr<AppContainer> container, QObject* parent)
        : QObject(parent), m_container(std::move(container)) {
        connect(&m_quitSignals, &UnixQuitSignals::quitRequested, this, [this] {
            if (!m_quitting) {
                m_quitting = true;
                runQuitSequence(*m_container, TrayService::instance(), &QCoreApplication::exit);
            }
        });
    }

private:
    std::unique_ptr<AppContainer> m_container;
    UnixQuitSignals m_quitSignals;
    bool m_quitting = false;
};

NimboApp* installNimboApp(QWidget& window, AppContainer& container) {
    if (window.layout() == nullptr) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    auto* root = new NimboApp(container, defaultRouterPages(container), &window);
    window.layout()->addWidget(root);
    // The window is already on screen: a child added now is shown explicitly, not on a later
    // pass of the event loop.
    root->show();
    return root;
}

// Once the interface has drawn its first frame, and only if it is still there, looks for a newer
// version of the app.
QCoro::Task<> checkForUpdateAfterFirstFrame(QPointer<QWidget> window, QPointer<NimboApp> root,
                                            AppContainer& container) {
    FirstFrameWatcher firstFrame(root.data());
    co_await waitForFirstFrame(QPointer<FirstFrameWatcher>(&firstFrame));
    if (!root || !window) {
        co_return;
    }
    // Left to run on its own: it completes only when its dialog, if any, closes.
    checkForUpdate(window, container.remoteConfigProvider(), container.platform());
}

}  // namespace

QCoro::Task<> appMain(Platform platform, QWidget* window, StartupOptions options) {
    // Before anything asks for the tray service, so that it is made over the host's tray.
    TrayService::useTrayIcon(platform.trayIcon);
    QPointer<QWidget> mounted(window);
    FirstFrameWatcher firstFrame(window);
    if (!options.afterWindowShown) {
        QPointer<FirstFrameWatcher> watcher(&firstFrame);
        options.afterWindowShown = [watcher] { return waitForFirstFrame(watcher); };
    }
    std::unique_ptr<AppContainer> container;
    try {
        container = co_await runStartup(std::move(platform), std::move(options));
    } catch (const std::exception& error) {
        qWarning("[startup] the app could not start: %s", error.what());
        co_return;
    }
    AppContainer& containerRef = *container;
    new ContainerHolder(std::move(container), QCoreApplication::instance());
    if (mounted) {
        QPointer<NimboApp> root = installNimboApp(*mounted, containerRef);
        co_await checkForUpdateAfterFirstFrame(mounted, root, containerRef);
    }
}

}  // namespace veyra

#include "app_main.moc"
