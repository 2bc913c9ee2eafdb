/*
 * Wraps another web-view factory and gives each view it makes the stored extra CA certificates and
 * external opener, both fixed at construction.
 */
#include "platform/configured_web_view_factory.h"

#include "platform/url_opener.h"

namespace veyra {

ConfiguredWebViewFactory::ConfiguredWebViewFactory(std::shared_ptr<WebViewFactory> inner,
                                                   QList<QSslCertificate> extraCaCertificates,
                                                   std::shared_ptr<UrlOpener> externalOpener)
    : m_inner(std::move(inner))
    , m_extraCaCertificates(std::move(extraCaCertificates))
    , m_externalOpener(std::move(externalOpener)) {}

std::unique_ptr<WebView> ConfiguredWebViewFactory::create(QWidget* parent) {
    std::unique_ptr<WebView> view = m_inner->create(parent);
    // A null view from the inner factory is passed through unconfigured.
    if (view) {
        view->setExtraCaCertificates(m_extraCaCertificates);
        view->setExternalOpener(m_externalOpener);
    }
    return view;
}

}  // namespace veyra
