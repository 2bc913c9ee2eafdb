#include "platform/gui/web_view_module_loader.h"

#include "core/error.h"

#include <QCoreApplication>
#include <QPluginLoader>

namespace veyra {

WebViewModuleLoader::WebViewModuleLoader(QString pluginDirectory)
    : m_pluginDirectory(std::move(pluginDirectory)) {}

std::unique_ptr<WebView> WebViewModuleLoader::create(QWidget* parent) {
    return loadModule()->create(parent);
}

void WebViewModuleLoader::prepareApplication() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QString WebViewModuleLoader::modulePath() const {
    QString directory = m_pluginDirectory;
    if (directory.isEmpty()) {
        directory = qEnvironmentVariable("VEYRA_PLUGIN_DIR");
    }
    if (directory.isEmpty()) {
        directory = QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/plugins");
    }
    return directory + u'/' + moduleFileName();
}

WebViewFactory* WebViewModuleLoader::loadModule() {
    if (m_factory != nullptr) {
        return m_factory;
    }
    // The loader stays loaded for the rest of the process: views made by it may live anywhere.
    QPluginLoader loader(modulePath());
    QObject* root = loader.instance();
    m_factory = qobject_cast<WebViewFactory*>(root);
    if (m_factory == nullptr) {
        qWarning().noquote() << QStringLiteral("[webview] module not loaded:")
                             << loader.errorString();
        throw AppError(QStringLiteral("无法加载网页组件"));
    }
    return m_factory;
}

}  // namespace veyra
