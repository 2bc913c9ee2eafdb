#include "pages/update/update_dialog.h"

#include "platform/url_opener.h"

#include <QUrl>

#include <exception>

namespace veyra {

UpdateDialog::UpdateDialog(QWidget* anchor, UpdateOffer offer, std::shared_ptr<UrlOpener> urlOpener)
    : ConfirmDialog(anchor, titleFor(offer), messageFor(offer))
    , m_offer(std::move(offer))
    , m_urlOpener(std::move(urlOpener)) {
    setDismissible(!m_offer.force);
    if (!m_offer.force) {
        m_laterButton = addAction(QStringLiteral("稍后更新"), ButtonVariant::text, kLater);
    }
    m_updateButton = addAction(QStringLiteral("立即更新"), ButtonVariant::filled, kUpdateNow);
    // The action has already started closing the dialog; the page opens while it fades out.
    connect(m_updateButton, &Button::clicked, this, &UpdateDialog::openDownloadPage);
}

QString UpdateDialog::titleFor(const UpdateOffer& offer) {
    return QStringLiteral("发现新版本 ") + offer.latestVersion;
}

QString UpdateDialog::messageFor(const UpdateOffer& offer) {
    QString text = QStringLiteral("当前版本：") + offer.currentVersion;
    if (!offer.message.isEmpty()) {
        text += QLatin1Char('\n') + offer.message;
    }
    return text;
}

void UpdateDialog::openDownloadPage() {
    const QUrl url(m_offer.downloadUrl, QUrl::StrictMode);
    // An address that does not parse as a whole address just closes the dialog.
    if (!url.isValid() || url.isRelative() || !m_urlOpener) {
        return;
    }
    try {
        m_urlOpener->open(url);
    } catch (const std::exception&) {
        // Nothing to tell the user: the dialog simply goes away.
    }
}

}  // namespace veyra
