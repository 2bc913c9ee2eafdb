#include "platform/gui/desktop_url_opener.h"

#include <QDesktopServices>

namespace veyra {

bool DesktopUrlOpener::isOpenable(const QUrl& url) {
    return url.isValid() && !url.isRelative() && !url.isLocalFile();
}

bool DesktopUrlOpener::open(const QUrl& url) {
    if (!isOpenable(url)) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}

}  // namespace veyra
