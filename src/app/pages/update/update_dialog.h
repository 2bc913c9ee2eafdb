#pragma once

#include "components/confirm_dialog.h"

#include <QString>

#include <memory>

namespace veyra {

class UrlOpener;

// What the update dialog offers.
struct UpdateOffer {
    QString latestVersion;
    QString currentVersion;
    QString message;  // empty when the configuration has none
    QString downloadUrl;
    bool force = false;
};

// Tells the user that a newer version exists and offers its download page. "立即更新" opens
// the page in the browser, then closes; "稍后更新" (absent when the update is forced) just
// closes. A forced dialog ignores clicks outside it.
class UpdateDialog : public ConfirmDialog {
    Q_OBJECT
public:
    static constexpr int kLater = 0;
    static constexpr int kUpdateNow = 1;

    UpdateDialog(QWidget* anchor, UpdateOffer offer, std::shared_ptr<UrlOpener> urlOpener);

    const UpdateOffer& offer() const { return m_offer; }
    Button* updateButton() const { return m_updateButton; }
    // Null when the update is forced.
    Button* laterButton() const { return m_laterButton; }

    static QString titleFor(const UpdateOffer& offer);
    static QString messageFor(const UpdateOffer& offer);

private:
    void openDownloadPage();

    UpdateOffer m_offer;
    std::shared_ptr<UrlOpener> m_urlOpener;
    Button* m_updateButton = nullptr;
    Button* m_laterButton = nullptr;
};

}  // namespace veyra
