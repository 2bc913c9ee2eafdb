/*
 * Builds and shows the about dialog. `aboutText` formats the app version, the engine version (or a
 * fallback) and the Qt version. `showAboutDialog` first awaits the engine version when a tunnel
 * service can be made, then checks that anchor survived the wait before building a
 * `ConfirmDialog`. It opens the dialog without waiting for it. The choice is handled in a
 * `finished` handler, which acts only on `kOpenLogs`.
 */
#include "pages/profile/about_dialog.h"

#include <QDir>
#include <QPointer>

#include "components/confirm_dialog.h"
#include "components/toast.h"
#include "platform/system/log_file.h"
#include "platform/url_opener.h"
#include "providers/app_container.h"
#include "services/tunnel/tunnel_service_base.h"

namespace veyra {

namespace {
// Result codes the dialog returns from its actions; the `finished` handler compares against them.
constexpr int kClose = 0;
constexpr int kOpenLogs = 1;
}  // namespace

QString aboutText(const QString& appVersion, const QString& engineVersion) {
    return QStringLiteral(
               "版本 v%1\n引擎：%2\n\n代理订阅服务的桌面客户端。\n基于 Qt %3 构建；Qt 以 GNU "
               "LGPL v3 许可使用，QCoro 以 MIT 许可使用。")
        .arg(appVersion,
             engineVersion.isEmpty() ? QStringLiteral("未找到 sing-box 引擎") : engineVersion,
             QString::fromLatin1(qVersion()));
}

QCoro::Task<> showAboutDialog(QWidget* anchor, AppContainer& container) {
    const QPointer<QWidget> guard(anchor);
    QString engine;
    // Without a tunnel service, `engine` stays empty and `aboutText` shows its not-found line.
    if (container.canMakeTunnelService()) {
        engine = co_await container.tunnelServiceProvider().engineVersion();
    }
    // Anchor may be destroyed while the version is awaited; then no dialog is built.
    if (!guard) {
        co_return;
    }
    const auto& packageInfo = container.platform().packageInfo;
    const QString version = packageInfo ? packageInfo->packageInfo().version : QString();
    auto* dialog =
        new ConfirmDialog(anchor, QStringLiteral("关于 Veyra"), aboutText(version, engine));
    dialog->setDismissible(true);
    const QString logs = logDirectory();
    if (!logs.isEmpty()) {
        dialog->addAction(QStringLiteral("打开日志目录"), ButtonVariant::text, kOpenLogs);
    }
    dialog->addAction(QStringLiteral("关闭"), ButtonVariant::text, kClose);
    const std::shared_ptr<UrlOpener> opener = container.platform().urlOpener;
    // The anchor is the context object, so the handler is dropped if anchor goes first; the opener
    // is captured by shared pointer.
    QObject::connect(dialog, &ModalOverlay::finished, anchor, [anchor, logs, opener](int result) {
        if (result != kOpenLogs) {
            return;
        }
        // The directory is created first, since the log file may not have been written yet.
        QDir().mkpath(logs);
        if (!opener || !opener->openDirectory(logs)) {
            Toast::showError(anchor, QStringLiteral("无法打开日志目录：") + logs);
        }
    });
    dialog->open();
}

}  // namespace veyra
