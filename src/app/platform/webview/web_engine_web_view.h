#pragma once

#include "platform/web_view.h"

#include <QPointer>

class QWebEngineCertificateError;
class QWebEngineLoadingInfo;
class QWebEngineView;

namespace veyra {

class FilteringWebPage;

// A WebView on QWebEngineView. Each view has its own off-the-record profile, so nothing a page
// stores (cookies, cache) reaches the disk or another view. A certificate error is overridden
// only for a chain that verifies up to one of the extra CAs; everything else is refused.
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
    void setExtraCaCertificates(const QList<QSslCertificate>& certificates) override;

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onCertificateError(const QWebEngineCertificateError& error);

    QPointer<QWebEngineView> m_view;
    QPointer<FilteringWebPage> m_page;
    QList<QSslCertificate> m_extraCaCertificates;
    bool m_hasLoaded = false;
};

}  // namespace veyra
