/*
 * Resolves what the encrypted subscription needs, fetches it, and parses it into the server list.
 * The token comes from m_subscribeToken, then from "ga_token" in the login data, then from
 * getuserinfo, and every found token is cached in m_subscribeToken. The email comes from
 * m_loginEmail or from the auth store. getEncryptedSubscription hands the token, email, salt and
 * domains to m_subscriptionRetrieval together with the last good text. It records the outcome's
 * error and keeps only fresh text. getServers parses that text with ClashProxyParser.
 */
#include "auth/auth_store.h"
#include "config/remote_config.h"
#include "panel/adapters/panel_errors.h"
#include "panel/adapters/vexl_adapter.h"
#include "panel/models/json_read.h"
#include "panel/subscription/clash_proxy_parser.h"
#include "panel/subscription/subscription_retrieval.h"

namespace veyra {

namespace {

// Returns the string at key, or empty when the value is not an object, lacks the key, or holds a
// non-string there.
QString nonEmptyString(const Json& object, const char* key) {
    if (!object.is_object()) {
        return {};
    }
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) {
        return {};
    }
    return toQString(found->get<std::string>());
}

}  // namespace

QCoro::Task<QString> VexlAdapter::resolveSubscribeToken() {
    if (m_subscribeToken && !m_subscribeToken->isEmpty()) {
        co_return QString(*m_subscribeToken);  // a copy: co_return would move the field out
    }
    if (m_loginData) {
        const QString fromLogin = nonEmptyString(*m_loginData, "ga_token");
        if (!fromLogin.isEmpty()) {
            m_subscribeToken = fromLogin;
            co_return fromLogin;
        }
    }
    // Reached only when neither the cache nor the login data holds a non-empty token.
    const Json body = co_await getJson(QStringLiteral("/api/v1/getuserinfo"), true);
    assertRet(body);
    const JsonRead envelope(body, QStringLiteral("getuserinfo"));
    const Json* info = envelope.readOptionalObject("info");
    if (info == nullptr) {
        throw envelope.error("info", JsonRead::expectedObject());
    }
    const JsonRead infoRead(*info, QStringLiteral("getuserinfo.info"));
    const Json* user = infoRead.readOptionalObject("user");
    if (user == nullptr) {
        throw infoRead.error("user", JsonRead::expectedObject());
    }
    const QString fetched =
        JsonRead(*user, QStringLiteral("getuserinfo.info.user")).readString("ga_token", {});
    if (fetched.isEmpty()) {
        // An empty token is not cached, so the next call asks the panel again.
        throw PanelRequestError(QStringLiteral("订阅 token 为空，请检查账号是否已激活"));
    }
    m_subscribeToken = fetched;
    co_return fetched;
}

QCoro::Task<QString> VexlAdapter::resolveSubscriptionEmail() {
    if (m_loginEmail && !m_loginEmail->isEmpty()) {
        co_return QString(*m_loginEmail);  // a copy: co_return would move the field out
    }
    // No stored email gives an empty string rather than an error.
    const std::optional<QString> stored = co_await m_authStore->getEmail();
    co_return stored.value_or(QString());
}

QCoro::Task<QString> VexlAdapter::getEncryptedSubscription() {
    SubscriptionOutcome outcome;
    // A co_await may not appear inside a catch handler. The catch therefore only records the
    // failure, and the retrieval is awaited afterwards under this flag.
    bool resolved = false;
    SubscriptionAccount account;
    try {
        account.token = co_await resolveSubscribeToken();
        account.email = co_await resolveSubscriptionEmail();
        // Without a remote config, the salt and domain list stay empty.
        account.salt = m_remoteConfig ? m_remoteConfig->encryptSalt() : QString();
        account.domains = m_remoteConfig ? m_remoteConfig->subscribeDomains() : QStringList();
        resolved = true;
    } catch (...) {
        outcome = SubscriptionOutcome::failed(std::current_exception(), m_lastSubscription);
    }
    if (resolved) {
        outcome =
            co_await m_subscriptionRetrieval->retrieve(std::move(account), m_lastSubscription);
    }
    // Overwritten on every call, so a successful outcome's error value replaces an earlier
    // failure.
    m_lastSubscriptionError = outcome.error;
    // Only fresh text replaces m_lastSubscription, which later calls pass on as the fallback.
    if (outcome.isFresh()) {
        m_lastSubscription = outcome.text;
    }
    co_return outcome.textOrThrow();
}

QCoro::Task<ServerListResult> VexlAdapter::getServers() {
    const QString text = co_await getEncryptedSubscription();
    ClashParseResult parsed = ClashProxyParser().parseServerList(text);
    // A parser message overrides the retrieval error only when present. The parsed servers are
    // returned either way.
    if (parsed.message) {
        m_lastSubscriptionError = parsed.message;
    }
    co_return ServerListResult(std::move(parsed.servers));
}

}  // namespace veyra
