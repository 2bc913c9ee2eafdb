#pragma once

#include "backend/demo_backend.h"
#include "core/build_settings.h"
#include "panel/adapters/vexl_adapter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace veyra {

// A fault that answers the request with this body instead of the backend's own.
inline demo::DemoFault answering(Json body) {
    demo::DemoFault fault;
    fault.replacement = std::move(body);
    return fault;
}

class AuthStore;
class MemorySecureStore;
class RemoteConfig;

// The demo backend in-process, the build settings pointing at it (its relay key and salt), and
// adapters built as startup builds them, trusting its CA.
class AdapterTest : public ::testing::Test {
public:
    enum class Route { Relay, Direct };

protected:
    AdapterTest();
    ~AdapterTest() override;

    // The remote configuration's defaults for this backend; Direct leaves the relay list empty.
    std::shared_ptr<RemoteConfig> remoteConfig(Route route) const;
    QString baseUrl(Route route) const;
    std::unique_ptr<VexlAdapter> makeAdapter(Route route = Route::Relay);
    // Signs the demo account in.
    void signIn(VexlAdapter& adapter) const;
    void setFault(const QString& path, demo::DemoFault fault) const;

    BuildSettings m_savedSettings = BuildSettings::current();
    QTemporaryDir m_stateDir;
    std::unique_ptr<demo::DemoBackend> m_backend;
    std::shared_ptr<MemorySecureStore> m_secureStore;
    std::shared_ptr<AuthStore> m_authStore;
};

}  // namespace veyra
