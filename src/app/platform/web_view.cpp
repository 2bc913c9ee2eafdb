/*
 * Hands an address to the desktop through the view's opener, when set.
 */
#include "platform/web_view.h"

#include "platform/url_opener.h"

namespace veyra {

bool WebView::openExternally(const QUrl& url) const {
    return m_externalOpener && m_externalOpener->open(url);
}

}  // namespace veyra
