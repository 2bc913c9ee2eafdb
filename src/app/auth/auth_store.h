#pragma once

#include "platform/preferences_store.h"
#include "platform/secure_store.h"

#include <memory>

namespace veyra {

// The credential and cache store: secrets in the operating system's secure store, caches in
// the preferences store.
class AuthStore {
public:
    AuthStore(std::shared_ptr<SecureStore> secureStore,
              std::shared_ptr<PreferencesStore> preferences);

    const std::shared_ptr<SecureStore>& secureStore() const { return m_secureStore; }
    const std::shared_ptr<PreferencesStore>& preferences() const { return m_preferences; }

private:
    std::shared_ptr<SecureStore> m_secureStore;
    std::shared_ptr<PreferencesStore> m_preferences;
};

}  // namespace veyra
