#pragma once

#include "platform/web_view.h"

#include <QList>
#include <QSslCertificate>

#include <memory>

namespace veyra {

class UrlOpener;

// Hands out another factory's views set up as every view of this app is: trusting the extra CAs
// that the HTTP clients trust, and handing addresses meant for other applications to the
// desktop's opener. Makes nothing itself, so the web-view module still loads on first use.
class ConfiguredWebViewFactory : public WebViewFactory {
public:
    ConfiguredWebViewFactory(std::shared_ptr<WebViewFactory> inner,
                             QList<QSslCertificate> extraCaCertificates,
                             std::shared_ptr<UrlOpener> externalOpener);

    // What the inner factory throws, it throws.
    std::unique_ptr<WebView> create(QWidget* parent) override;

private:
    std::shared_ptr<WebViewFactory> m_inner;
    QList<QSslCertificate> m_extraCaCertificates;
    std::shared_ptr<UrlOpener> m_externalOpener;
};

}  // namespace veyra
