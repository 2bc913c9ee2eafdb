#pragma once

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace veyra {

class UrlOpener;

// An embedded browser view. The implementation lives in a module loaded on first use, so that
// only the screens that need it pay for the browser engine.
class WebView : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~WebView() override = default;

    // The widget to place in a screen; owned by this object until reparented.
    virtual QWidget* widget() = 0;
    virtual void setUserAgent(const QString& userAgent) = 0;
    // Called for every navigation of the page (links, redirects, scripts, pages asking for a new
    // window) and for any frame's address for another application (a scheme the view does not
    // show itself), before it happens; answering false cancels it, and the cancelled load is not
    // reported as failed. loadHtml() is a navigation too, to a "data:" address. Answering true
    // for another application's address lets the view hand it to the desktop itself: a filter
    // that hands such addresses over should do it with openExternally() and answer false.
    virtual void setNavigationFilter(std::function<bool(const QUrl&)> allow) = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void loadHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual void clearCache() = 0;
    // CAs trusted besides the system's, as the HTTP clients trust them: a page whose chain ends
    // at one of them loads; every other certificate error still refuses the page.
    virtual void setExtraCaCertificates(const QList<QSslCertificate>& certificates) = 0;

    // Where addresses meant for another application (a payment app) are handed over.
    void setExternalOpener(std::shared_ptr<UrlOpener> opener) {
        m_externalOpener = std::move(opener);
    }
    // Hands url to the desktop; false without an opener or when the desktop cannot open it.
    bool openExternally(const QUrl& url) const;

Q_SIGNALS:
    void progressChanged(int percent);
    void titleChanged(const QString& title);
    void loadFinished(const QUrl& url);
    void loadFailed(const QUrl& url, const QString& description);

private:
    std::shared_ptr<UrlOpener> m_externalOpener;
};

// Creates web views; obtained from the module loader.
class WebViewFactory {
public:
    virtual ~WebViewFactory() = default;
    virtual std::unique_ptr<WebView> create(QWidget* parent) = 0;
};

}  // namespace veyra

#define VeyraWebViewFactory_iid "app.veyra.WebViewFactory/1.0"
Q_DECLARE_INTERFACE(veyra::WebViewFactory, VeyraWebViewFactory_iid)
