/*
 * Decides from the remote configuration whether a newer version exists and, if one does, shows an
 * UpdateDialog and waits until that dialog object is destroyed. offerFor gathers the newest and
 * installed versions, the notes, the "macos" download link and the force flag, and it declines
 * when a required piece is missing. isNewerVersion compares up to three numeric pieces separated
 * by dots.
 */
#include "pages/update/update_checker.h"

#include "config/remote_config.h"
#include "pages/update/update_dialog.h"

#include <QCoroSignal>
#include <QStringList>

#include <array>

namespace veyra {

namespace {

constexpr int kComparedPieces = 3;

// A piece counts only when it is a plain run of digits that fits.
qint64 pieceValue(const QString& piece) {
    if (piece.isEmpty()) {
        return 0;
    }
    for (const QChar c : piece) {
        // Only ASCII digits pass, so a piece with a sign or a suffix such as "0-beta" counts as 0.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return 0;
        }
    }
    bool ok = false;
    const qint64 value = piece.toLongLong(&ok);
    // ok is false when the digit run overflows qint64, so such a piece also counts as 0.
    return ok ? value : 0;
}

std::array<qint64, kComparedPieces> versionPieces(const QString& version) {
    const QStringList pieces = version.split(QLatin1Char('.'));
    std::array<qint64, kComparedPieces> values{};
    for (int i = 0; i < kComparedPieces && i < pieces.size(); ++i) {
        values[size_t(i)] = pieceValue(pieces.at(i));
    }
    return values;
}

// Reports when a dialog is gone for good, whether it closed itself or went down with its window
// (then it never says finished, and waiting on that would never end).
class UpdateDialogGone : public QObject {
    Q_OBJECT
public:
    explicit UpdateDialogGone(QObject* dialog) {
        // The helper only forwards destroyed, so it reacts to the dialog object being deleted, not
        // to the dialog closing or finishing.
        connect(dialog, &QObject::destroyed, this, &UpdateDialogGone::gone);
    }

Q_SIGNALS:
    void gone();
};

std::optional<UpdateOffer> offerFor(const RemoteConfig& config, const Platform& platform) {
    const std::optional<QString>& latest = config.newestVersion();
    // An absent or empty announced version, or no package info, means there is no offer.
    if (!latest || latest->isEmpty() || !platform.packageInfo) {
        return std::nullopt;
    }
    const QString current = platform.packageInfo->packageInfo().version;
    if (!isNewerVersion(*latest, current)) {
        return std::nullopt;
    }
    const std::optional<QString> url = platformDownloadUrl(config);
    if (!url || url->isEmpty()) {
        return std::nullopt;
    }
    return UpdateOffer{*latest, current, config.updateNotes().value_or(QString()), *url,
                       config.mustUpdate()};
}

}  // namespace

bool isNewerVersion(const QString& latest, const QString& current) {
    const auto latestPieces = versionPieces(latest);
    const auto currentPieces = versionPieces(current);
    for (size_t i = 0; i < latestPieces.size(); ++i) {
        // The first unequal piece decides. Example: "1.10.0" against "1.9.5" has equal first
        // pieces, and then 10 > 9 gives true. Equal versions fall through to false.
        if (latestPieces[i] != currentPieces[i]) {
            return latestPieces[i] > currentPieces[i];
        }
    }
    return false;
}

std::optional<QString> platformDownloadUrl(const RemoteConfig& config) {
    const auto entry = config.downloadLinks().constFind(QStringLiteral("macos"));
    if (entry == config.downloadLinks().constEnd()) {
        return std::nullopt;
    }
    return entry.value();
}

QCoro::Task<> checkForUpdate(QPointer<QWidget> context, std::shared_ptr<RemoteConfig> config,
                             Platform platform) {
    try {
        if (!config) {
            co_return;
        }
        const std::optional<UpdateOffer> offer = offerFor(*config, platform);
        if (!offer || !context) {
            co_return;
        }
        auto* dialog = new UpdateDialog(context, *offer, platform.urlOpener);
        // The watcher lives in the coroutine frame, so it stays connected for the whole wait, and
        // the task completes only once the dialog is destroyed.
        UpdateDialogGone gone(dialog);
        dialog->open();
        co_await qCoro(&gone, &UpdateDialogGone::gone);
    } catch (...) {
        // The check is a courtesy; a failure leaves the user undisturbed.
    }
}

}  // namespace veyra

#include "update_checker.moc"
