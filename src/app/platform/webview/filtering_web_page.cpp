#include "platform/webview/filtering_web_page.h"

namespace veyra {

FilteringWebPage::FilteringWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

void FilteringWebPage::setNavigationFilter(std::function<bool(const QUrl&)> allow) {
    m_allow = std::move(allow);
}

bool FilteringWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                               bool isMainFrame) {
    if (isMainFrame && m_allow) {
        if (!m_allow(url)) {
            m_blocked.insert(url);
            return false;
        }
        m_blocked.remove(url);
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage* FilteringWebPage::createWindow(WebWindowType) {
    return this;
}

}  // namespace veyra
