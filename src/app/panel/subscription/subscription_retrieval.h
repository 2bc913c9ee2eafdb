#pragma once

#include "panel/subscription/subscription_fetcher.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace veyra {

// What the account's subscription is fetched with; the adapter gathers it.
struct SubscriptionAccount {
    QString token;        // the subscription token, already known to be non-empty
    QString email;        // loginEmail, else the stored e-mail, else empty
    QString salt;         // the remote configuration's encryptSalt, possibly empty
    QStringList domains;  // the remote configuration's subscribeDomains, in order
};

// The outcome of one refresh, for the adapter to store and hand on.
struct SubscriptionOutcome {
    std::optional<QString> text;   // the fresh text, or the last good copy after a failure
    std::optional<QString> error;  // the new lastSubscriptionError: none after a fresh success
    std::exception_ptr failure;    // the failure itself, when there was one

    bool isFresh() const { return !failure; }
    // text, or the failure rethrown when there is no text to fall back on.
    QString textOrThrow() const;

    static SubscriptionOutcome succeeded(QString text);
    // A failed refresh: the error's text, and the last good copy (when non-empty) as the text.
    static SubscriptionOutcome failed(std::exception_ptr failure,
                                      const std::optional<QString>& lastGood);
};

// One subscription refresh after the token is known: salt, addresses, both fetch rounds,
// decryption and the fall-back to the last good copy.
//
// For the adapter: keep one SubscriptionRetrieval beside `_subHttp` (it borrows that client for
// the second round; build the client from SubscriptionFetcher::ordinaryClientOptions(...)). In
// getEncryptedSubscription, resolve the token (step 1) and the e-mail inside one try block and
// call `co_await retrieve(account, lastSubscription)`; it never throws. If resolving the token
// throws, catch it and use `SubscriptionOutcome::failed(std::current_exception(),
// lastSubscription)` instead. Then store `lastSubscriptionError = outcome.error`, and when
// `outcome.isFresh()` also `lastSubscription = outcome.text`; return `outcome.textOrThrow()`.
// getServers then passes that text to ClashProxyParser::parseServerList and, when the result
// has a message, stores it as lastSubscriptionError.
class SubscriptionRetrieval {
public:
    explicit SubscriptionRetrieval(HttpClient& ordinaryClient, SubscriptionFetchLimits limits = {});

    QCoro::Task<SubscriptionOutcome> retrieve(SubscriptionAccount account,
                                              std::optional<QString> lastGood);

    // The addresses tried, one per domain in order: "https://<domain>/sumapi/<token>/bluebird".
    static QList<QUrl> subscriptionAddresses(const QStringList& domains, const QString& token);
    // The salt in force: the configured one, else the build's default.
    static QString effectiveSalt(const QString& configuredSalt);

private:
    QCoro::Task<QString> fetchText(SubscriptionAccount account);

    SubscriptionFetcher m_fetcher;
};

}  // namespace veyra
