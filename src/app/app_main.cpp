#include "app_main.h"

#include "pages/root_page.h"
#include "platform/system/unix_quit_signals.h"
#include "providers/app_container.h"
#include "services/tunnel/tunnel_service_base.h"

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

// Ends the app on a quit request: a running tunnel is disconnected first, so that the engine is
// stopped and the system proxy cleared before the process goes.
QCoro::Task<> quitAfterDisconnect(AppContainer& container) {
    if (container.hasTunnelService()) {
        co_await container.tunnelServiceProvider().disconnect();
    }
    QCoreApplication::exit(0);
}

// Keeps the container alive for the rest of the process: the application object owns it, so it
// outlives the window and every page that reads it. SIGTERM, SIGINT and SIGHUP end the app the
// same careful way.
class ContainerHolder : public QObject {
public:
    ContainerHolder(std::unique_ptr<AppContainer> container, QObject* parent)
        : QObject(parent), m_container(std::move(container)) {
        connect(&m_quitSignals, &UnixQuitSignals::quitRequested, this, [this] {
            if (!m_quitting) {
                m_quitting = true;
                quitAfterDisconnect(*m_container);
            }
        });
    }

private:
    std::unique_ptr<AppContainer> m_container;
    UnixQuitSignals m_quitSignals;
    bool m_quitting = false;
};

void installRootPage(QWidget& window, AppContainer& container) {
    if (window.layout() == nullptr) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    auto* page = new RootPage(container, &window);
    window.layout()->addWidget(page);
    // The window is already on screen: a child added now is shown explicitly, not on a later
    // pass of the event loop.
    page->show();
}

}  // namespace

QCoro::Task<> appMain(Platform platform, QWidget* window, StartupOptions options) {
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
        installRootPage(*mounted, containerRef);
    }
}

}  // namespace veyra

#include "app_main.moc"
