#pragma once

#include "platform/web_view.h"

#include <QString>

namespace veyra {

// Hands out web views from the web-view module, which it loads the first time a view is asked
// for. The module is <application dir>/../lib/veyra/plugins/libveyra_webview.so, or in the
// directory named by VEYRA_PLUGIN_DIR when that is set.
class WebViewModuleLoader : public WebViewFactory {
public:
    WebViewModuleLoader() = default;
    // Loads from this directory instead.
    explicit WebViewModuleLoader(QString pluginDirectory);

    // Throws AppError "无法加载网页组件" when the module cannot be loaded.
    std::unique_ptr<WebView> create(QWidget* parent) override;

    QString modulePath() const;
    static QString moduleFileName() { return QStringLiteral("libveyra_webview.so"); }

private:
    WebViewFactory* loadModule();

    QString m_pluginDirectory;
    WebViewFactory* m_factory = nullptr;  // owned by the plugin loader's root instance
};

}  // namespace veyra
