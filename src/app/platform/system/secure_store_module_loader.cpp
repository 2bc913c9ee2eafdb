/*
 * Loads the secure-store plugin once through QPluginLoader, caches its factory, and asks that
 * factory for each new SecureStore. create() relies on loadModule(), which either returns the
 * cached factory or logs the loader's error and throws SecureStoreError.
 */
#include "platform/system/secure_store_module_loader.h"

#include "platform/system/plugin_path.h"

#include <QDebug>
#include <QPluginLoader>

namespace veyra {

SecureStoreModuleLoader::SecureStoreModuleLoader(QString pluginDirectory)
    : m_pluginDirectory(std::move(pluginDirectory)) {}

std::unique_ptr<SecureStore> SecureStoreModuleLoader::create() {
    return loadModule()->create();
}

QString SecureStoreModuleLoader::modulePath() const {
    return pluginModulePath(m_pluginDirectory, moduleFileName());
}

SecureStoreFactory* SecureStoreModuleLoader::loadModule() {
    if (m_factory != nullptr) {
        return m_factory;
    }
    // The module stays loaded for the rest of the process: the stores it made may live anywhere.
    QPluginLoader loader(modulePath());
    // The loader is a local, but its destructor does not unload the plugin, so the cached factory
    // stays usable. instance() gives nothing both when the library fails to load and when its root
    // object is not a SecureStoreFactory.
    m_factory = qobject_cast<SecureStoreFactory*>(loader.instance());
    if (m_factory == nullptr) {
        qWarning().noquote() << QStringLiteral("[securestore] module not loaded:")
                             << loader.errorString();
        throw SecureStoreError(QStringLiteral("系统密钥服务不可用：无法加载安全存储组件"));
    }
    return m_factory;
}

}  // namespace veyra
