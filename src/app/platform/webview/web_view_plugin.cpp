/*
 * The module's factory: each create() call builds a new WebEngineWebView under parent.
 */
#include "platform/webview/web_view_plugin.h"

#include "platform/webview/web_engine_web_view.h"

namespace veyra {

std::unique_ptr<WebView> WebViewPlugin::create(QWidget* parent) {
    return std::make_unique<WebEngineWebView>(parent);
}

}  // namespace veyra
