#include "pages/shell/announcement_step.h"

#include "pages/notices/notice_dialog.h"
#include "providers/app_container.h"

#include <QCoroTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

namespace veyra {

QCoro::Task<> runAnnouncementStep(QPointer<QWidget> shell, AppContainer& container) {
    try {
        // One turn of the event loop first, so the shell is on screen before anything waits.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!shell) {
            co_return;
        }
        const std::optional<Notice> notice = co_await container.announcementProvider().future();
        if (!notice || !shell || container.announcementDismissedProvider().value()) {
            co_return;
        }
        StateCell<bool>* dismissed = &container.announcementDismissedProvider();
        std::function<void()> onDismiss = [shell, dismissed] {
            if (shell) {
                dismissed->set(true);
            }
        };
        Notice shown = *notice;
        co_await showNoticeDialog(shell.data(), std::move(shown), std::move(onDismiss));
    } catch (...) {
        // The announcement is a courtesy: a failure to load or show it is not the user's concern.
    }
}

}  // namespace veyra
