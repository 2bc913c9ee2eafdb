#include "panel/adapters/vexl_adapter.h"

#include "auth/auth_store.h"
#include "config/remote_config.h"

#include <utility>

namespace veyra {

VexlAdapter::VexlAdapter(std::shared_ptr<AuthStore> authStore, QString baseUrl,
                         std::shared_ptr<RemoteConfig> remoteConfig)
    : m_authStore(std::move(authStore))
    , m_baseUrl(std::move(baseUrl))
    , m_remoteConfig(std::move(remoteConfig)) {}

}  // namespace veyra
