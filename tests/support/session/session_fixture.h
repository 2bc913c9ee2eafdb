#pragma once

#include "backend/demo_backend.h"
#include "core/build_settings.h"
#include "platform/memory/memory_platform.h"
#include "providers/app_container.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace veyra {

class AuthNotifier;
class AuthStore;
class MemoryPreferencesStore;
class RemoteConfig;
class VexlAdapter;

// The demo backend in-process over HTTPS (through its relay, as startup picks by default) and
// stores that outlive a simulated restart.
class SessionTest : public ::testing::Test {
protected:
    SessionTest();
    ~SessionTest() override;

    // A fresh adapter over the same stores, as after a restart.
    std::shared_ptr<VexlAdapter> makeAdapter() const;
    std::shared_ptr<VexlAdapter> makeAdapter(std::shared_ptr<RemoteConfig> remoteConfig) const;
    std::unique_ptr<AuthNotifier> makeNotifier(std::shared_ptr<VexlAdapter> adapter) const;
    // Signs the demo account in through a first run, leaving its token and caches behind.
    void signInOnce() const;
    void setFault(const QString& path, demo::DemoFault fault) const;
    static demo::DemoFault answering(Json body);
    static demo::DemoFault unavailable();
    // A state container as startup builds it, over a fresh adapter, the stores above and the
    // in-memory platform below; tunnel is the tunnel service's factory (none: asking throws).
    std::unique_ptr<AppContainer> makeContainer(TunnelServiceFactory tunnel = {}) const;
    const demo::DemoBackend& backend() const { return *m_backend; }

    BuildSettings m_savedSettings = BuildSettings::current();
    // Every adapter made, so that teardown can wait for work still holding one (the sign-in's
    // unawaited subscription prefetch) instead of ending the process under a live request.
    mutable std::vector<std::weak_ptr<VexlAdapter>> m_adapters;
    QTemporaryDir m_stateDir;
    std::unique_ptr<demo::DemoBackend> m_backend;
    std::shared_ptr<MemoryPreferencesStore> m_preferences;
    std::shared_ptr<AuthStore> m_authStore;
    // Shares m_preferences, so settings written through a container land in the same store.
    MemoryPlatform m_platform;
};

}  // namespace veyra
