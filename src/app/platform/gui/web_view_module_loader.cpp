#include "platform/gui/web_view_module_loader.h"

#include "core/error.h"
#include "platform/system/plugin_path.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPluginLoader>

// Exported by Qt GUI for the browser engine and the like, but declared only in its private
// headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace veyra {

WebViewModuleLoader::WebViewModuleLoader(QString pluginDirectory)
    : m_pluginDirectory(std::move(pluginDirectory)) {}

std::unique_ptr<WebView> WebViewModuleLoader::create(QWidget* parent) {
    return loadModule()->create(parent);
}

namespace {

QOpenGLContext* s_globalShareContext = nullptr;

// The browser engine crashes on its first view unless a global OpenGL context exists for its
// contexts to share. Qt makes one at start-up when Qt::AA_ShareOpenGLContexts is set before the
// application exists, but that loads the whole OpenGL driver into every run (some 60 MB with
// Mesa) whether or not a view is ever shown; made here, just before the module loads, only the
// runs that show a web page pay for it.
void ensureGlobalShareContext() {
    if (QOpenGLContext::globalShareContext() != nullptr) {
        return;
    }
    // As Qt does with the attribute: where no OpenGL is available (the offscreen platform) the
    // context stays uncreated and the engine draws in software.
    s_globalShareContext = new QOpenGLContext;
    s_globalShareContext->create();
    qt_gl_set_global_share_context(s_globalShareContext);
    qAddPostRoutine([] {
        qt_gl_set_global_share_context(nullptr);
        delete s_globalShareContext;
        s_globalShareContext = nullptr;
    });
}

}  // namespace

QString WebViewModuleLoader::modulePath() const {
    return pluginModulePath(m_pluginDirectory, moduleFileName());
}

WebViewFactory* WebViewModuleLoader::loadModule() {
    if (m_factory != nullptr) {
        return m_factory;
    }
    ensureGlobalShareContext();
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
