#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

namespace veyra {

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
    // window) before it happens; answering false cancels it, and the cancelled load is not
    // reported as failed. loadHtml() is a navigation too, to a "data:" address.
    virtual void setNavigationFilter(std::function<bool(const QUrl&)> allow) = 0;
    virtual void load(const QUrl& url) = 0;
    virtual void loadHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual void clearCache() = 0;

Q_SIGNALS:
    void progressChanged(int percent);
    void loadFinished(const QUrl& url);
    void loadFailed(const QUrl& url, const QString& description);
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
