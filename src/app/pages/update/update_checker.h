#pragma once

#include "platform/platform.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace veyra {

class RemoteConfig;

// Compares the app's version with the newest one the remote configuration announces and, when
// the app is older, offers the download page in a dialog over context. Makes no request of its
// own. Never throws: any failure ends the check without a word. Completes once the dialog (if
// one was shown) has closed.
QCoro::Task<> checkForUpdate(QPointer<QWidget> context, std::shared_ptr<RemoteConfig> config,
                             Platform platform);

// True when latest is the higher version. Both are split at "."; the first three pieces are
// compared as numbers (a missing piece, or one that is not a plain number such as "0-beta",
// counts as 0); later pieces are ignored.
bool isNewerVersion(const QString& latest, const QString& current);

// The download address for this app's platform: the "macos" entry of the download map.
std::optional<QString> platformDownloadUrl(const RemoteConfig& config);

}  // namespace veyra
