/*
 * Plugin factory whose create() gives each caller a new keychain-backed store using the default
 * service name.
 */
#include "platform/securestore/secure_store_plugin.h"

#include "platform/securestore/keychain_secure_store.h"

namespace veyra {

std::unique_ptr<SecureStore> SecureStorePlugin::create() {
    return std::make_unique<KeychainSecureStore>();
}

}  // namespace veyra
