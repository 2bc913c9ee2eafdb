#pragma once

#include "services/tray/tray_service.h"

#include <QCoroTask>
#include <QObject>

#include <functional>

namespace veyra {

class AppContainer;

// What the tray asks of the shell that the shell does itself.
struct ShellActions {
    std::function<void()> showWindow;
    std::function<void()> quit;
};

// Connects the tray to the tunnel service and the settings for as long as the shell lives:
// tray clicks become connections and setting changes, and every change of the tunnel or the
// settings is mirrored back into the tray.
class ShellTrayWiring : public QObject {
    Q_OBJECT
public:
    ShellTrayWiring(AppContainer& container, TrayService& tray, ShellActions actions,
                    QObject* parent = nullptr);
    // Takes back the tray callbacks when they are still the ones this wiring installed.
    ~ShellTrayWiring() override;

    // Fills the tray callbacks, shows the tray with the current state and starts listening.
    // Call once.
    void start();

private:
    void installCallbacks();
    void pushFullState();
    void listen();

    // The tray's quick connect: the last node when it is still listed, else automatic
    // selection over all nodes, else the window.
    QCoro::Task<> connectFromTray();
    void mirrorTunnel();
    void followConnectedServer();
    void rememberConnectedServer();
    void dropStaleRoutes();

    AppContainer& m_container;
    TrayService& m_tray;
    ShellActions m_actions;
};

}  // namespace veyra
