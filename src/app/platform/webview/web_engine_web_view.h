#pragma once

#include "platform/web_view.h"

#include <QPointer>

class QWebEngineLoadingInfo;
class QWebEngineView;

namespace veyra {

class FilteringWebPage;

// A WebView on QWebEngineView. Each view has its own off-the-record profile, so nothing a page
// stores (cookies, cache) reaches the disk or another view.
class WebEngineWebView : public WebView {
    Q_OBJECT
public:
    explicit WebEngineWebView(QWidget* parent);
    ~WebEngineWebView() override;

    QWidget* widget() override;
    void setUserAgent(const QString& userAgent) override;
    void setNavigationFilter(std::function<bool(const QUrl&)> allow) override;
    void load(const QUrl& url) override;
    void loadHtml(const QString& html, const QUrl& baseUrl) override;
    void clearCache() override;

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);

    QPointer<QWebEngineView> m_view;
    QPointer<FilteringWebPage> m_page;
};

}  // namespace veyra
