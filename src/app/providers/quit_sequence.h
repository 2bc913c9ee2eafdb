#pragma once

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace veyra {

class AppContainer;
class TrayService;
class UnixQuitSignals;

// How long quitting waits for the tunnel to disconnect (engine stopped, system proxy cleared)
// before it ends the app regardless.
inline constexpr std::chrono::milliseconds kQuitDisconnectLimit{5000};

// The steps of quitting: a live tunnel is disconnected and waited for (at most disconnectLimit),
// the tray icon is removed, the window destroyed, background requests are let finish, and only
// then exitProcess(0) runs.
QCoro::Task<> runQuitSequence(AppContainer& container, TrayService& tray,
                              std::function<void(int)> exitProcess,
                              std::chrono::milliseconds disconnectLimit = kQuitDisconnectLimit);

// Quits the app the careful way, once, whoever asks first: the tray's "退出", the close
// dialog, SIGTERM/SIGINT/SIGHUP, or the application's own quit (QCoreApplication::quit, the
// desktop session ending, the Dock's "Quit"). Later requests change nothing.
class QuitSequence : public QObject {
    Q_OBJECT
public:
    QuitSequence(AppContainer& container, TrayService& tray, QObject* parent = nullptr);
    ~QuitSequence() override;

    // How the process ends; QCoreApplication::exit unless replaced.
    void setExitProcess(std::function<void(int)> exitProcess);
    void setDisconnectLimit(std::chrono::milliseconds limit);

    void request();
    bool hasStarted() const { return m_started; }

    // From now on the application's quit event and the quit signals run this sequence instead
    // of ending the event loop with the engine and the system proxy still in place.
    void takeOverApplicationQuit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppContainer& m_container;
    TrayService& m_tray;
    std::function<void(int)> m_exitProcess;
    std::chrono::milliseconds m_disconnectLimit = kQuitDisconnectLimit;
    std::unique_ptr<UnixQuitSignals> m_signals;
    bool m_started = false;
};

}  // namespace veyra
