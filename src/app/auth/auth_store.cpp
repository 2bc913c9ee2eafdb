#include "auth/auth_store.h"

#include <utility>

namespace veyra {

AuthStore::AuthStore(std::shared_ptr<SecureStore> secureStore,
                     std::shared_ptr<PreferencesStore> preferences)
    : m_secureStore(std::move(secureStore)), m_preferences(std::move(preferences)) {}

}  // namespace veyra
