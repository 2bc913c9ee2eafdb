#include "platform/webview/web_engine_web_view.h"

#include "net/chain_trust.h"
#include "platform/webview/filtering_web_page.h"

#include <QDebug>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace veyra {

WebEngineWebView::WebEngineWebView(QWidget* parent) : m_view(new QWebEngineView(parent)) {
    // No storage name: an off-the-record profile. It must outlive its page, so it goes when the
    // page has gone, whoever ends up owning the widget.
    auto* profile = new QWebEngineProfile();
    m_page = new FilteringWebPage(profile, m_view);
    QObject::connect(m_page, &QObject::destroyed, profile, &QObject::deleteLater);
    m_view->setPage(m_page);

    QObject::connect(m_page, &QWebEnginePage::loadProgress, this, &WebView::progressChanged);
    QObject::connect(m_page, &QWebEnginePage::loadingChanged, this,
                     &WebEngineWebView::onLoadingChanged);
    QObject::connect(m_page, &QWebEnginePage::certificateError, this,
                     &WebEngineWebView::onCertificateError);
    QObject::connect(m_page, &QWebEnginePage::titleChanged, this, &WebView::titleChanged);
}

WebEngineWebView::~WebEngineWebView() {
    // A widget nobody took over is still this object's.
    if (m_view && m_view->parent() == nullptr) {
        delete m_view.data();
    }
}

QWidget* WebEngineWebView::widget() {
    return m_view;
}

void WebEngineWebView::setUserAgent(const QString& userAgent) {
    if (m_page) {
        m_page->profile()->setHttpUserAgent(userAgent);
    }
}

void WebEngineWebView::setNavigationFilter(std::function<bool(const QUrl&)> allow) {
    if (m_page) {
        m_page->setNavigationFilter(std::move(allow));
    }
}

void WebEngineWebView::load(const QUrl& url) {
    m_hasLoaded = true;
    if (m_page) {
        m_page->load(url);
    }
}

void WebEngineWebView::loadHtml(const QString& html, const QUrl& baseUrl) {
    m_hasLoaded = true;
    if (m_page) {
        m_page->setHtml(html, baseUrl);
    }
}

void WebEngineWebView::clearCache() {
    // The profile is this view's own and off the record, so before its first load it holds
    // nothing. Clearing it then is not only idle: the engine clears in the background, and a
    // load started meanwhile was held up for good about every other time.
    if (m_page && m_hasLoaded) {
        m_page->profile()->clearHttpCache();
    }
}

void WebEngineWebView::setExtraCaCertificates(const QList<QSslCertificate>& certificates) {
    m_extraCaCertificates = certificates;
}

void WebEngineWebView::onCertificateError(const QWebEngineCertificateError& error) {
    // Only an unknown authority may be overridden, and only after the chain as presented has
    // been verified here against the extra CAs alone (signatures, dates, the host's name).
    QWebEngineCertificateError answer = error;
    if (error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid &&
        error.isOverridable() &&
        isChainTrustedBy(error.certificateChain(), error.url().host(), m_extraCaCertificates)) {
        answer.acceptCertificate();
        return;
    }
    qWarning().noquote() << QStringLiteral("[webview] refused a certificate for")
                         << error.url().host() << QStringLiteral("(%1)").arg(int(error.type()));
    answer.rejectCertificate();
}

void WebEngineWebView::onLoadingChanged(const QWebEngineLoadingInfo& info) {
    switch (info.status()) {
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            Q_EMIT loadFinished(info.url());
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            if (m_page && !m_page->wasBlocked(info.url())) {
                Q_EMIT loadFailed(info.url(), info.errorString());
            }
            break;
        default:
            break;
    }
}

}  // namespace veyra
