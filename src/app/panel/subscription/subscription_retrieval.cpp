/*
 * Runs one subscription refresh. fetchText settles the salt, builds one address per domain, lets
 * the fetcher try them, then decrypts the body or accepts it as plaintext depending on the
 * response's encryption header. retrieve wraps that so that no exception escapes: it packs either
 * the fresh text, or the failure plus the last good copy, into a SubscriptionOutcome.
 */
#include "panel/subscription/subscription_retrieval.h"

#include "core/build_settings.h"
#include "core/error.h"
#include "panel/subscription/subscription_cipher.h"
#include "panel/subscription/subscription_error.h"

namespace veyra {
namespace {

// A body counts as encrypted only when the trimmed header is exactly "aes-128-cbc". Any other
// value, or no header, means plaintext.
bool isEncrypted(const HttpResponse& response) {
    return headerValue(response.headers, "x-nimbo-encrypt").trimmed() == "aes-128-cbc";
}

}  // namespace

QString SubscriptionOutcome::textOrThrow() const {
    // Only failed() leaves text unset, and it always records the failure, so this rethrows the
    // original exception with its original type.
    if (!text) {
        std::rethrow_exception(failure);
    }
    return *text;
}

SubscriptionOutcome SubscriptionOutcome::succeeded(QString text) {
    return {std::move(text), std::nullopt, nullptr};
}

SubscriptionOutcome SubscriptionOutcome::failed(std::exception_ptr failure,
                                                const std::optional<QString>& lastGood) {
    SubscriptionOutcome outcome;
    outcome.error = failureMessage(failure);
    outcome.failure = std::move(failure);
    // An empty last copy counts as none. Text then stays unset, so textOrThrow rethrows rather
    // than handing back an empty node list.
    if (lastGood && !lastGood->isEmpty()) {
        outcome.text = lastGood;
    }
    return outcome;
}

SubscriptionRetrieval::SubscriptionRetrieval(HttpClient& ordinaryClient,
                                             SubscriptionFetchLimits limits)
    : m_fetcher(ordinaryClient, limits) {}

QList<QUrl> SubscriptionRetrieval::subscriptionAddresses(const QStringList& domains,
                                                         const QString& token) {
    // The token is one path segment, whatever characters it holds.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(token));
    QList<QUrl> addresses;
    addresses.reserve(domains.size());
    for (const QString& domain : domains) {
        addresses.append(QUrl(QStringLiteral("https://") + domain + QStringLiteral("/sumapi/") +
                              segment + QStringLiteral("/bluebird")));
    }
    return addresses;
}

QString SubscriptionRetrieval::effectiveSalt(const QString& configuredSalt) {
    return configuredSalt.isEmpty() ? BuildSettings::current().defaultSubscriptionSalt
                                    : configuredSalt;
}

QCoro::Task<SubscriptionOutcome> SubscriptionRetrieval::retrieve(SubscriptionAccount account,
                                                                 std::optional<QString> lastGood) {
    try {
        co_return SubscriptionOutcome::succeeded(co_await fetchText(std::move(account)));
    } catch (...) {
        co_return SubscriptionOutcome::failed(std::current_exception(), lastGood);
    }
}

QCoro::Task<QString> SubscriptionRetrieval::fetchText(SubscriptionAccount account) {
    const QString salt = effectiveSalt(account.salt);
    if (account.domains.isEmpty()) {
        throw SubscriptionError(
            QStringLiteral("订阅服务器域名未配置，请检查远程配置 subscribe_domains"));
    }
    const HttpResponse response = co_await m_fetcher.fetchFromCandidates(
        subscriptionAddresses(account.domains, account.token));
    if (isEncrypted(response)) {
        co_return subscription_cipher::decrypt(response.text, account.email, salt);
    }
    // A plaintext answer is accepted only when no salt is in force. With a salt, an unencrypted
    // body is refused rather than parsed.
    if (!salt.isEmpty()) {
        throw SubscriptionError(
            QStringLiteral("订阅服务器返回明文（未加密），请确认服务端已配置加密盐并重启"));
    }
    co_return response.text;
}

}  // namespace veyra
