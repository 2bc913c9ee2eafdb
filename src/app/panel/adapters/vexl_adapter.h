#pragma once

#include "panel/adapters/panel_adapter.h"

#include <QString>

#include <memory>

namespace veyra {

class AuthStore;
class RemoteConfig;

// The panel client. Every request goes to baseUrl (the relay's address when a relay is
// configured).
class VexlAdapter : public PanelAdapter {
public:
    VexlAdapter(std::shared_ptr<AuthStore> authStore, QString baseUrl,
                std::shared_ptr<RemoteConfig> remoteConfig);

    const QString& baseUrl() const { return m_baseUrl; }

private:
    std::shared_ptr<AuthStore> m_authStore;
    QString m_baseUrl;
    std::shared_ptr<RemoteConfig> m_remoteConfig;
};

}  // namespace veyra
