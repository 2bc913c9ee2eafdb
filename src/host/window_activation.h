#pragma once

#include <memory>

class QWidget;

namespace veyra {
class SingleInstance;
class WindowManager;
}  // namespace veyra

namespace veyra::host {

// When a later start asks for the window, shows it (also from the tray), raises it and gives
// it focus, through the window manager the app drives, so that its idea of the window stays
// right. Without a window manager the window is handled directly.
void bringForwardOnRequest(SingleInstance& instance, QWidget& window,
                           std::shared_ptr<WindowManager> windowManager);

}  // namespace veyra::host
