#pragma once

#include "platform/secure_store.h"

#include <QObject>

namespace veyra {

// The module's entry: QPluginLoader finds this factory through its metadata.
class SecureStorePlugin : public QObject, public SecureStoreFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID VeyraSecureStoreFactory_iid)
    Q_INTERFACES(veyra::SecureStoreFactory)
public:
    std::unique_ptr<SecureStore> create() override;
};

}  // namespace veyra
