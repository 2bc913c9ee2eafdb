#include "pages/shell/quit_sequence.h"

#include "providers/app_container.h"
#include "services/tray/tray_service.h"
#include "services/tunnel/tunnel_service_base.h"

namespace veyra {

QCoro::Task<> runQuitSequence(AppContainer& container, TrayService& tray,
                              std::function<void(int)> exitProcess) {
    // A service that was never made has nothing running; making one now would only start it.
    if (container.hasTunnelService()) {
        TunnelServiceBase& tunnel = container.tunnelServiceProvider();
        if (tunnel.status() != TunnelStatus::disconnected) {
            co_await tunnel.disconnect();
        }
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

}  // namespace veyra
