#pragma once

#include "platform/url_opener.h"

namespace veyra {

// Opens addresses with the desktop's default handlers. Addresses that come from servers are
// opened only as web, mail or app links: a local file is never handed to the desktop to open.
class DesktopUrlOpener : public UrlOpener {
public:
    bool open(const QUrl& url) override;

    static bool isOpenable(const QUrl& url);
};

}  // namespace veyra
