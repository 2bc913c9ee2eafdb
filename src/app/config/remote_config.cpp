#include "config/remote_config.h"

#include "config/config_fetch_race.h"
#include "config/remote_config_document.h"

#include <utility>

namespace veyra {

RemoteConfig::Options RemoteConfig::Options::fromBuildSettings(const BuildSettings& settings) {
    Options options;
    options.candidates = settings.configCandidates;
    options.configKeyHex = settings.configKeyHex;
    options.signingPublicKeyPem = settings.signingPublicKeyPem;
    options.defaultPanelDomain = settings.defaultPanelDomain;
    options.defaultSubscribeDomain = settings.defaultSubscribeDomain;
    options.defaultRelayDomain = settings.defaultRelayDomain;
    return options;
}

RemoteConfig::RemoteConfig(Options options)
    : m_options(std::move(options))
    , m_apiDomains{m_options.defaultPanelDomain}
    , m_subscribeDomains{m_options.defaultSubscribeDomain}
    // A build without a relay domain talks to the panel directly: the relay list is empty.
    , m_middlewareHosts(m_options.defaultRelayDomain.isEmpty()
                            ? QStringList()
                            : QStringList{m_options.defaultRelayDomain})
    , m_featureFlags(Json::object()) {
    m_featureFlags["enable_lottery"] = false;
    m_featureFlags["enable_referral"] = true;
    m_featureFlags["enable_speed_test"] = true;
    m_featureFlags["enable_traffic_stats"] = true;
}

QCoro::Task<> RemoteConfig::load() {
    try {
        co_await loadFromRemote();
    } catch (...) {
        // Never fatal: whatever was applied stays, the rest keeps its defaults.
    }
}

QCoro::Task<> RemoteConfig::loadFromRemote() {
    const std::weak_ptr<const int> alive = m_lifetime;
    // A named value, not a temporary inside the co_await: GCC 12 mishandles the lifetime of
    // braced temporaries in an awaited expression.
    ConfigFetchRace::Settings settings{m_options.candidates, m_options.attemptTimeout,
                                       m_options.stagger, m_options.extraCaCertificates};
    const QByteArray body = co_await ConfigFetchRace::fetch(std::move(settings));
    if (alive.expired()) {
        co_return;  // the configuration went away while the answer was on its way
    }
    applyBody(body);
}

void RemoteConfig::applyBody(const QByteArray& body) {
    const QByteArray plaintext = decryptConfigBody(body, m_options.configKeyHex);
    const Json document = decodeConfigDocument(plaintext);
    verifyConfigSignature(document, m_options.signingPublicKeyPem.toUtf8());
    parseData(document.at("data"));
}

}  // namespace veyra
