#pragma once

#include <QSet>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

namespace veyra {

// A page that asks a filter before every main-frame navigation and before any frame goes to an
// address for another application. What a page opens in a new window is caught before it loads
// and given to the same filter; if allowed, it loads in this page, and if refused, this page keeps
// what it shows. With a filter, addresses for other applications reach it whether or not the
// user clicked; nothing reaches the desktop unless the filter allows it.
class FilteringWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    FilteringWebPage(QWebEngineProfile* profile, QObject* parent);

    void setNavigationFilter(std::function<bool(const QUrl&)> allow);
    // Whether the filter turned this address away (its load then ends as failed, which is not
    // a failure of the page).
    bool wasBlocked(const QUrl& url) const { return m_blocked.contains(url); }
    // Where a window this page opened wants to go.
    void openFromNewWindow(const QUrl& url);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;

private:
    std::function<bool(const QUrl&)> m_allow;
    QSet<QUrl> m_blocked;
};

}  // namespace veyra
