#include "backend/demo_configuration.h"

namespace veyra::demo {
namespace {

// Version number sent beside the subscription salt in the configuration payload.
constexpr int kSaltVersion = 1;

// Formats host and port as "host:port", e.g. "localhost:8443".
QString onPort(const char* host, quint16 port) {
    return QLatin1String(host) + u':' + QString::number(port);
}

}  // namespace

QString DemoAddresses::panelDomain() const {
    return onPort("127.0.0.1", httpsPort);
}

QString DemoAddresses::relayDomain() const {
    return onPort("localhost", httpsPort);
}

// Subscriptions share the panel's host, so the subscribe domain is the panel domain.
QString DemoAddresses::subscribeDomain() const {
    return panelDomain();
}

QString DemoAddresses::panelBaseUrl() const {
    return QStringLiteral("https://") + panelDomain();
}

QString DemoAddresses::connectivityCheckUrl() const {
    return panelBaseUrl() + QStringLiteral("/generate_204");
}

QString DemoAddresses::engineCheckUrl() const {
    return QStringLiteral("http://") + onPort("127.0.0.1", httpPort) +
           QStringLiteral("/generate_204");
}

QString DemoAddresses::addressEchoUrl() const {
    return panelBaseUrl() + QStringLiteral("/ip?format=json");
}

QString DemoAddresses::chatLoaderUrl() const {
    return panelBaseUrl() + QStringLiteral("/l.js");
}

// Two entries, the panel copy first, so a client can fall back to the relay host for the same
// document.
QStringList DemoAddresses::configCandidates() const {
    return {panelBaseUrl() + QStringLiteral("/config.bin"),
            QStringLiteral("https://") + relayDomain() + QStringLiteral("/config.bin")};
}

// Each list of domains holds the single matching host of this backend. Every URL is built from the
// panel base, so links in the document point back here.
Json configPayload(const DemoAddresses& addresses, const DemoSecrets& secrets) {
    const std::string panelBase = toStdString(addresses.panelBaseUrl());
    return {
        {"api_domains", {toStdString(addresses.panelDomain())}},
        {"subscribe_domains", {toStdString(addresses.subscribeDomain())}},
        {"middleware_domains", {toStdString(addresses.relayDomain())}},
        {"dns_servers",
         {{"domestic", {"223.5.5.5", "119.29.29.29"}},
          {"foreign", {"1.1.1.1", "8.8.8.8"}},
          {"doh", {"https://dns.alidns.com/dns-query"}}}},
        {"website_url", panelBase + "/"},
        {"encrypt_salt",
         {{"version", kSaltVersion}, {"value", toStdString(secrets.subscriptionSalt)}}},
        {"feature_flags",
         {{"enable_lottery", false},
          {"enable_referral", true},
          {"enable_speed_test", true},
          {"enable_traffic_stats", true},
          {"demo_backend", true}}},
        {"announcement",
         {{"enabled", true},
          {"title", "演示后端"},
          {"content", "这是演示后端下发的远程配置。"},
          {"url", panelBase + "/docs"}}},
        {"app_update",
         {{"latest_version", VEYRA_VERSION},
          {"min_version", "1.0.0"},
          {"force_update", false},
          {"update_message", "当前已是最新版本。"},
          {"download_urls", {{"macos", panelBase + "/download/Veyra.dmg"}}}}},
    };
}

// The keys match the client's developer-override settings; configKeyHex and signingPublicKeyPem
// must pair with the keys that packed the served configuration document.
Json developerOverrides(const DemoAddresses& addresses, const DemoSecrets& secrets,
                        const QString& caFile) {
    const QStringList candidates = addresses.configCandidates();
    return {{"defaultPanelDomain", toStdString(addresses.panelDomain())},
            {"defaultSubscribeDomain", toStdString(addresses.subscribeDomain())},
            {"defaultRelayDomain", toStdString(addresses.relayDomain())},
            {"configCandidates", {toStdString(candidates[0]), toStdString(candidates[1])}},
            {"configKeyHex", toStdString(secrets.configKeyHex)},
            {"signingPublicKeyPem", secrets.signingPublicKeyPem.toStdString()},
            {"relayKey", toStdString(secrets.relayKey)},
            {"defaultSubscriptionSalt", toStdString(secrets.subscriptionSalt)},
            {"connectivityCheckUrl", toStdString(addresses.connectivityCheckUrl())},
            {"engineCheckUrl", toStdString(addresses.engineCheckUrl())},
            {"addressEchoUrl", toStdString(addresses.addressEchoUrl())},
            {"chatWebsiteId", toStdString(secrets.chatWebsiteId)},
            {"chatLoaderUrl", toStdString(addresses.chatLoaderUrl())},
            {"extraCaFile", toStdString(caFile)}};
}

}  // namespace veyra::demo
