#include "app_main.h"

#include "core/error.h"
#include "pages/root/default_router_pages.h"
#include "pages/root/nimbo_app.h"
#include "pages/root/startup_failure_page.h"
#include "pages/update/update_checker.h"
#include "providers/app_container.h"
#include "providers/quit_sequence.h"
#include "services/tray/tray_service.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <QCoroSignal>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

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
// outlives the window and every page that reads it. Every way of ending the app (SIGTERM, SIGINT,
// SIGHUP, QCoreApplication::quit, the desktop session ending) runs the same quit sequence as the
// tray's quit item, so the system proxy is cleared first.
class ContainerHolder : public QObject {
public:
    ContainerHolder(std::unique_ptr<AppContainer> container, QObject* parent)
        : QObject(parent), m_container(std::move(container)) {
        m_container->quitSequence().takeOverApplicationQuit();
    }

private:
    std::unique_ptr<AppContainer> m_container;
};

// Without a container there is no shell and no tray: the window says why and offers to quit,
// and closing it quits as well (nothing would be left to bring it back).
void showStartupFailure(QWidget& window, WindowManager* windowManager, const QString& message) {
    if (window.layout() == nullptr) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    auto* page = new StartupFailurePage(message, &window);
    window.layout()->addWidget(page);
    page->show();
    const auto quit = [] { QCoreApplication::exit(0); };
    QObject::connect(page, &StartupFailurePage::quitRequested, page, quit);
    if (windowManager != nullptr) {
        windowManager->setPreventClose(true);
        QObject::connect(windowManager, &WindowManager::closeRequested, page, quit);
    }
}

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
    const std::shared_ptr<WindowManager> windowManager = platform.windowManager;
    std::unique_ptr<AppContainer> container;
    std::optional<QString> failure;
    try {
        container = co_await runStartup(std::move(platform), std::move(options));
    } catch (...) {
        failure = failureMessage(std::current_exception());
    }
    if (failure) {
        qWarning().noquote() << QStringLiteral("[startup] the app could not start: ") + *failure;
        if (mounted) {
            showStartupFailure(*mounted, windowManager.get(), *failure);
        }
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
