/*
 * Shared helpers for the sing-box table tests. node() turns inline JSON into a Server through
 * Server::fromJson. The RouteInputs defaults match a plain rules-mode build with no lists, LAN or
 * TUN, and kSecret is the fixed secret every build receives. SingboxConfigTest sets engineCheckUrl
 * in SetUp and puts the saved settings back in TearDown.
 */
#pragma once

#include "core/build_settings.h"
#include "core/json.h"
#include "panel/models/server.h"
#include "services/tunnel/tunnel_types.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace veyra::singbox_test {

inline constexpr char kEngineCheckUrl[] = "http://check.veyra.test/generate_204";
inline constexpr char kSecret[] = "0123456789abcdef0123456789abcdef";

inline Server node(const char* json) {
    return Server::fromJson(Json::parse(json));
}

// The routing inputs of one build.
struct RouteInputs {
    QStringList appDirectDomains = {};
    QStringList appProxyDomains = {};
    QStringList directRules = {};
    QStringList proxyRules = {};
    bool lanEnabled = false;
    ProxyMode mode = ProxyMode::rules;
    bool tunMode = false;
};

// Pins the connectivity-check address the automatic selection writes.
class SingboxConfigTest : public testing::Test {
protected:
    void SetUp() override {
        m_saved = BuildSettings::current();
        BuildSettings settings = m_saved;
        settings.engineCheckUrl = QString::fromLatin1(kEngineCheckUrl);
        BuildSettings::setCurrent(settings);
    }
    void TearDown() override { BuildSettings::setCurrent(m_saved); }

private:
    BuildSettings m_saved;
};

}  // namespace veyra::singbox_test
