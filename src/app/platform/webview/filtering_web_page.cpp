#include "platform/webview/filtering_web_page.h"

#include <QWebEngineSettings>

namespace veyra {

namespace {

// Schemes the engine shows itself; any other address is for another application.
bool isEngineScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("about") || scheme == QLatin1String("data") ||
           scheme == QLatin1String("blob");
}

// A page never shown: it takes the first address a new window of its opener goes to, hands it
// to the opener and goes. Adopting the new window into the opener itself would throw away what
// the opener shows even when the address is refused.
class NewWindowCatcher : public QWebEnginePage {
public:
    explicit NewWindowCatcher(FilteringWebPage* opener)
        : QWebEnginePage(opener->profile(), opener), m_opener(opener) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (!isMainFrame || url.isEmpty() || url.toString() == QLatin1String("about:blank")) {
            return false;
        }
        if (!m_done) {
            m_done = true;
            m_opener->openFromNewWindow(url);
            deleteLater();
        }
        return false;
    }

private:
    FilteringWebPage* m_opener;
    bool m_done = false;
};

}  // namespace

FilteringWebPage::FilteringWebPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

void FilteringWebPage::setNavigationFilter(std::function<bool(const QUrl&)> allow) {
    m_allow = std::move(allow);
    // Pages start apps from script as well as from clicks (payment pages do). With a filter,
    // every such address reaches it, and it alone decides; without one, the engine's default
    // (only after a click) stays.
    settings()->setUnknownUrlSchemePolicy(
        m_allow ? QWebEngineSettings::AllowAllUnknownUrlSchemes
                : QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
}

bool FilteringWebPage::acceptNavigationRequest(const QUrl& url, NavigationType type,
                                               bool isMainFrame) {
    // A frame's address for another application is the page's business too: the engine would
    // otherwise hand it to the desktop itself.
    if (m_allow && (isMainFrame || !isEngineScheme(url))) {
        if (!m_allow(url)) {
            m_blocked.insert(url);
            return false;
        }
        m_blocked.remove(url);
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

QWebEnginePage* FilteringWebPage::createWindow(WebWindowType) {
    return new NewWindowCatcher(this);
}

void FilteringWebPage::openFromNewWindow(const QUrl& url) {
    if (m_allow && !m_allow(url)) {
        return;
    }
    if (isEngineScheme(url)) {
        load(url);
    }
}

}  // namespace veyra
