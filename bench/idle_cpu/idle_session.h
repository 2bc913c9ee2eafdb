#pragma once

#include "core/build_settings.h"
#include "demo_server_process.h"
#include "platform/memory/memory_platform.h"

#include <QCoroTask>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

namespace veyra {
class AppContainer;
class AuthStore;
class TunnelServiceBase;
}  // namespace veyra

namespace veyra::bench {

// The app as a signed-in user leaves it: the demo backend in a child process, the demo account
// signed in, the real interface in a shown window and the tunnel connected to a demo node
// through the engine stand-in, which reports a steady flow of synthetic traffic so that the
// speed chart moves. The system proxy is left alone.
class IdleSession {
public:
    IdleSession();
    ~IdleSession();

    // Throws AppError with a readable reason when a step fails.
    QCoro::Task<> start();
    // Disconnects the tunnel (stopping the engine) and lets in-flight work settle.
    QCoro::Task<> stop();

    void showWindow();
    void hideWindow();
    QString connectedNodeName() const;
    // Whether the main shell (not the sign-in page or the splash) is on screen.
    bool isShellShown() const;

private:
    void startBackend();
    void buildContainer();
    QCoro::Task<> signIn();
    void showInterface();
    QCoro::Task<> connectTunnel();
    QCoro::Task<> dismissAnnouncement();

    QTemporaryDir m_root;
    BuildSettings m_savedSettings = BuildSettings::current();
    DemoServerProcess m_demo;
    MemoryPlatform m_memory = makeMemoryPlatform();
    // The container outlives the window: the interface reads it until it goes.
    std::unique_ptr<AppContainer> m_container;
    std::unique_ptr<QWidget> m_window;
};

}  // namespace veyra::bench
