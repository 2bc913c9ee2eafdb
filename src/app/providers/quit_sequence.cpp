#include "providers/quit_sequence.h"

#include "platform/system/unix_quit_signals.h"
#include "providers/app_container.h"
#include "services/tray/tray_service.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QPointer>

#include <QCoroSignal>

namespace veyra {

namespace {

// Tells a waiting frame that a task it started has ended.
class TaskEnd : public QObject {
    Q_OBJECT
public:
    bool hasEnded() const { return m_ended; }
    void end() {
        m_ended = true;
        Q_EMIT ended();
    }

Q_SIGNALS:
    void ended();

private:
    bool m_ended = false;
};

QCoro::Task<> reportEnd(QCoro::Task<> task, QPointer<TaskEnd> end) {
    try {
        co_await std::move(task);
    } catch (...) {
        // Whatever went wrong, waiting for it is over.
    }
    if (end) {
        end->end();
    }
}

// Waits for task, at most limit; true when it ended in time. A task still running is left to
// finish on its own.
QCoro::Task<bool> awaitAtMost(QCoro::Task<> task, std::chrono::milliseconds limit) {
    TaskEnd end;
    reportEnd(std::move(task), QPointer<TaskEnd>(&end));
    if (!end.hasEnded()) {
        co_await qCoro(&end, &TaskEnd::ended, limit);
    }
    co_return end.hasEnded();
}

}  // namespace

QCoro::Task<> runQuitSequence(AppContainer& container, TrayService& tray,
                              std::function<void(int)> exitProcess,
                              std::chrono::milliseconds disconnectLimit) {
    if (!co_await awaitAtMost(container.disconnectTunnel(), disconnectLimit)) {
        qWarning().noquote() << QStringLiteral(
            "[tunnel] disconnect did not finish in time; quitting regardless");
    }
    tray.destroy();
    if (const auto& windowManager = container.platform().windowManager) {
        windowManager->destroy();
    }
    // A request still in flight when the event loop ends can hang Qt's network thread at exit.
    co_await container.authNotifierProvider().settlePendingWork();
    if (exitProcess) {
        exitProcess(0);
    }
}

QuitSequence::QuitSequence(AppContainer& container, TrayService& tray, QObject* parent)
    : QObject(parent)
    , m_container(container)
    , m_tray(tray)
    , m_exitProcess([](int code) { QCoreApplication::exit(code); }) {}

QuitSequence::~QuitSequence() = default;

void QuitSequence::setExitProcess(std::function<void(int)> exitProcess) {
    m_exitProcess = std::move(exitProcess);
}

void QuitSequence::setDisconnectLimit(std::chrono::milliseconds limit) {
    m_disconnectLimit = limit;
}

void QuitSequence::request() {
    if (m_started) {
        return;
    }
    m_started = true;
    runQuitSequence(m_container, m_tray, m_exitProcess, m_disconnectLimit);
}

void QuitSequence::takeOverApplicationQuit() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
    if (!m_signals) {
        m_signals = std::make_unique<UnixQuitSignals>();
        connect(m_signals.get(), &UnixQuitSignals::quitRequested, this, &QuitSequence::request);
    }
}

bool QuitSequence::eventFilter(QObject* watched, QEvent* event) {
    // QCoreApplication::quit, the session manager's "die" and the Dock's "Quit" all arrive as
    // this event on the application object. Ignored, it ends nothing by itself (on macOS the
    // system's termination is cancelled); the sequence ends the app once the tunnel is down.
    if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
        event->ignore();
        request();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace veyra

#include "quit_sequence.moc"
