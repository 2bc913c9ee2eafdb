/*
 * Connects a later start's activation request to bringing this window forward, preferring the
 * window manager over the widget.
 */
#include "window_activation.h"

#include "platform/system/single_instance.h"
#include "platform/window_manager.h"

#include <QPointer>
#include <QWidget>

namespace veyra::host {

void bringForwardOnRequest(SingleInstance& instance, QWidget& window,
                           std::shared_ptr<WindowManager> windowManager) {
    // QPointer becomes null once the window is destroyed, so the fallback branch never touches a
    // deleted widget.
    QPointer<QWidget> target(&window);
    // With the window as context object, the connection is dropped when the window goes away.
    QObject::connect(&instance, &SingleInstance::activationRequested, &window,
                     [target, windowManager] {
                         qInfo("[single-instance] a later start asked for the window");
                         if (windowManager) {
                             windowManager->show();
                             windowManager->focus();
                             return;
                         }
                         if (target) {
                             target->showNormal();
                             target->raise();
                             target->activateWindow();
                         }
                     });
}

}  // namespace veyra::host
