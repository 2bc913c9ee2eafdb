#pragma once

#include "platform/web_view.h"

#include <QObject>

namespace veyra {

// The module's entry: QPluginLoader finds this factory through its metadata.
class WebViewPlugin : public QObject, public WebViewFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VeyraWebViewFactory_iid)
    Q_INTERFACES(veyra::WebViewFactory)
public:
    std::unique_ptr<WebView> create(QWidget* parent) override;
};

}  // namespace veyra
