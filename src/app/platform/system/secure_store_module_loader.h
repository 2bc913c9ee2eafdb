#pragma once

#include "platform/secure_store.h"

#include <QString>

namespace veyra {

// Creates the operating system's store from the secure-store module, which it loads on the
// first call. The module is <application dir>/../lib/veyra/plugins/libveyra_securestore.so, or
// in the directory named by VEYRA_PLUGIN_DIR when that is set.
class SecureStoreModuleLoader {
public:
    SecureStoreModuleLoader() = default;
    // Loads from this directory instead.
    explicit SecureStoreModuleLoader(QString pluginDirectory);

    // Throws SecureStoreError when the module cannot be loaded; a later call tries again.
    std::unique_ptr<SecureStore> create();

    QString modulePath() const;
    static QString moduleFileName() { return QStringLiteral("libveyra_securestore.so"); }

private:
    SecureStoreFactory* loadModule();

    QString m_pluginDirectory;
    SecureStoreFactory* m_factory = nullptr;  // owned by the plugin loader's root instance
};

}  // namespace veyra
