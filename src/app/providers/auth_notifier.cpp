#include "providers/auth_notifier.h"

#include "auth/auth_store.h"
#include "core/error.h"
#include "panel/adapters/panel_adapter.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace veyra {
namespace {

struct AccountRecords {
    std::optional<UserInfo> user;
    std::optional<SubscribeInfo> subscribe;
    std::optional<BackpackResult> backpack;
};

// Account and plan state requested together; both must succeed. With withBackpack the backpack
// is asked for alongside, and its failure only means there is none.
QCoro::Task<AccountRecords> fetchAccount(std::shared_ptr<PanelAdapter> adapter, bool withBackpack) {
    // All requests start before the first is awaited, and each is awaited even after another
    // failed, so none outlives this frame.
    auto userTask = adapter->getUserInfo();
    auto subscribeTask = adapter->getSubscribeInfo();
    std::optional<QCoro::Task<BackpackResult>> backpackTask;
    if (withBackpack) {
        backpackTask.emplace(adapter->getBackpack());
    }
    AccountRecords records;
    std::exception_ptr failure;
    try {
        records.user.emplace(co_await userTask);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        records.subscribe.emplace(co_await subscribeTask);
    } catch (...) {
        if (!failure) {
            failure = std::current_exception();
        }
    }
    if (backpackTask) {
        try {
            records.backpack.emplace(co_await *backpackTask);
        } catch (...) {
            records.backpack.reset();
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    co_return records;
}

}  // namespace

AuthState AuthState::signedOut() {
    return AuthState{};
}

AuthState AuthState::bareSignedIn() {
    return AuthState{true, std::nullopt, std::nullopt, true};
}

AuthNotifier::AuthNotifier(std::shared_ptr<AuthStore> authStore,
                           std::shared_ptr<PanelAdapter> panelAdapter, QObject* parent)
    : ProviderBase(parent)
    , m_authStore(std::move(authStore))
    , m_panelAdapter(std::move(panelAdapter)) {}

AuthNotifier::~AuthNotifier() = default;

FutureState AuthNotifier::state() {
    ensureBuilt();
    return m_state;
}

SessionPhase AuthNotifier::phase() {
    switch (state()) {
        case FutureState::loading:
            return SessionPhase::loading;
        case FutureState::error:
            return SessionPhase::error;
        case FutureState::data:
            break;
    }
    return m_value && m_value->isLoggedIn ? SessionPhase::signedIn : SessionPhase::signedOut;
}

const std::optional<AuthState>& AuthNotifier::value() {
    ensureBuilt();
    return m_value;
}

const std::optional<QString>& AuthNotifier::error() {
    ensureBuilt();
    return m_error;
}

bool AuthNotifier::isSignedIn() {
    return phase() == SessionPhase::signedIn;
}

QCoro::Task<AuthState> AuthNotifier::future() {
    const QPointer<AuthNotifier> guard(this);
    ensureBuilt();
    while (m_state == FutureState::loading) {
        co_await qCoro(this, &AuthNotifier::settled);
        if (!guard) {
            throw AppError(QStringLiteral("数据已释放"));
        }
    }
    if (m_state == FutureState::error) {
        throw AppError(m_error.value_or(QString()));
    }
    co_return AuthState(*m_value);
}

void AuthNotifier::ensureBuilt() {
    if (m_built) {
        return;
    }
    m_built = true;
    build(m_generation);
}

QCoro::Task<> AuthNotifier::build(quint64 generation) {
    const QPointer<AuthNotifier> guard(this);
    const auto authStore = m_authStore;
    const auto adapter = m_panelAdapter;

    bool loggedIn = false;
    try {
        loggedIn = co_await authStore->isLoggedIn();
    } catch (...) {
        // An unreadable store reads as no sign-in.
        loggedIn = false;
    }
    std::optional<AuthState> result;
    if (!loggedIn) {
        result = AuthState::signedOut();
    } else {
        try {
            const AccountRecords records = co_await fetchAccount(adapter, false);
            // A sign-out meanwhile has removed the stores; writing them again would undo it.
            if (isCurrent(guard, generation)) {
                co_await authStore->saveEmail(records.user->email());
            }
            if (isCurrent(guard, generation)) {
                co_await authStore->cacheAuthState(*records.user, *records.subscribe);
            }
            if (isCurrent(guard, generation)) {
                co_await authStore->refreshLoginExpiry();
            }
            result = AuthState{true, records.user, records.subscribe, false};
        } catch (...) {
            // Off-line start: fall back to what the last successful fetch cached.
            result.reset();
        }
        if (!result) {
            CachedAuthState cached;
            try {
                cached = co_await authStore->getCachedAuthState();
            } catch (...) {
                cached = CachedAuthState{};
            }
            result = cached.user ? AuthState{true, std::move(cached.user),
                                             std::move(cached.subscribe), true}
                                 : AuthState::bareSignedIn();
        }
    }
    if (!isCurrent(guard, generation)) {
        co_return;
    }
    setData(std::move(*result));
}

bool AuthNotifier::isCurrent(const QPointer<AuthNotifier>& guard, quint64 generation) {
    return guard && generation == guard->m_generation;
}

QCoro::Task<AuthState> AuthNotifier::_fetchAndCache(quint64 generation) {
    const QPointer<AuthNotifier> guard(this);
    const auto authStore = m_authStore;
    const auto adapter = m_panelAdapter;
    AccountRecords records = co_await fetchAccount(adapter, true);
    UserInfo user = *records.user;
    if (records.backpack && records.backpack->active() &&
        !records.backpack->active()->shopName().isEmpty()) {
        user = user.copyWith(records.backpack->active()->shopName());
    }
    // Each write is skipped once a sign-in or sign-out has begun after this fetch: the caches
    // and the validity belong to that one now.
    if (isCurrent(guard, generation)) {
        co_await authStore->cacheAuthState(user, *records.subscribe);
    }
    if (isCurrent(guard, generation)) {
        co_await authStore->refreshLoginExpiry();
    }
    if (isCurrent(guard, generation)) {
        startPrefetch(adapter);
    }
    co_return AuthState{true, std::move(user), std::move(records.subscribe), false};
}

QCoro::Task<> AuthNotifier::login(QString email, QString password) {
    const QPointer<AuthNotifier> guard(this);
    const auto adapter = m_panelAdapter;
    m_built = true;
    const quint64 generation = ++m_generation;
    setLoading();
    std::exception_ptr failure;
    std::optional<AuthState> result;
    try {
        co_await adapter->login(std::move(email), std::move(password));
        result.emplace(co_await _fetchAndCache(generation));
    } catch (...) {
        failure = std::current_exception();
    }
    if (isCurrent(guard, generation)) {
        if (failure) {
            setError(failureMessage(failure));
        } else {
            setData(std::move(*result));
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void AuthNotifier::setBeforeSignOut(std::function<QCoro::Task<>()> step) {
    m_beforeSignOut = std::move(step);
}

QCoro::Task<> AuthNotifier::logout() {
    const QPointer<AuthNotifier> guard(this);
    const auto authStore = m_authStore;
    const auto adapter = m_panelAdapter;
    m_built = true;
    // Raised first, so that a refresh finishing during the steps below is already stale.
    const quint64 generation = ++m_generation;
    if (m_beforeSignOut) {
        // A copy: the step must run to its end even if the notifier goes meanwhile.
        const std::function<QCoro::Task<>()> beforeSignOut = m_beforeSignOut;
        try {
            co_await beforeSignOut();
        } catch (...) {
            // Signing out goes on regardless: the user asked for it.
        }
        // A newer sign-in or sign-out owns the session now.
        if (!isCurrent(guard, generation)) {
            co_return;
        }
    }
    adapter->onLogout();
    co_await authStore->logout();
    if (isCurrent(guard, generation)) {
        setData(AuthState::signedOut());
    }
}

QCoro::Task<> AuthNotifier::refresh() {
    try {
        co_await refreshOrThrow();
    } catch (...) {
        // The previous data stays; screens keep what they show.
    }
}

QCoro::Task<> AuthNotifier::refreshOrThrow() {
    const QPointer<AuthNotifier> guard(this);
    ensureBuilt();
    // Not raised: overlapping refreshes are allowed, but a sign-in or sign-out that begins
    // meanwhile makes this one stale.
    const quint64 generation = m_generation;
    const quint64 ticket = ++m_refreshesBegun;
    std::optional<AuthState> result;
    std::exception_ptr failure;
    try {
        result.emplace(co_await _fetchAndCache(generation));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!isCurrent(guard, generation)) {
        co_return;
    }
    // An answer that arrives after that of a reload begun later is older than what is shown.
    const bool newest = ticket > m_refreshApplied;
    if (result && newest) {
        m_refreshApplied = ticket;
        setData(std::move(*result));
    } else if (!result && m_state == FutureState::data && m_value) {
        // What is shown stays; its watchers still hear that the reload is over.
        setData(AuthState(*m_value));
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void AuthNotifier::startPrefetch(std::shared_ptr<PanelAdapter> adapter) {
    if (m_settling) {
        return;
    }
    ++m_backgroundWork;
    prefetchSubscription(std::move(adapter));
}

QCoro::Task<> AuthNotifier::prefetchSubscription(std::shared_ptr<PanelAdapter> adapter) {
    const QPointer<AuthNotifier> guard(this);
    try {
        co_await adapter->getEncryptedSubscription();
    } catch (...) {
    }
    if (guard && --m_backgroundWork == 0) {
        Q_EMIT backgroundWorkDone();
    }
}

QCoro::Task<> AuthNotifier::settlePendingWork() {
    const QPointer<AuthNotifier> guard(this);
    m_settling = true;
    // The adapter takes no cancel token, so the prefetch is waited for; its requests are bounded
    // by the clients' own time-outs.
    while (guard && m_backgroundWork > 0) {
        co_await qCoro(this, &AuthNotifier::backgroundWorkDone);
    }
}

void AuthNotifier::setLoading() {
    m_state = FutureState::loading;
    m_error.reset();
    Q_EMIT changed();
}

void AuthNotifier::setData(AuthState state) {
    m_state = FutureState::data;
    m_value = std::move(state);
    m_error.reset();
    Q_EMIT changed();
    Q_EMIT settled();
}

void AuthNotifier::setError(QString message) {
    m_state = FutureState::error;
    m_error = std::move(message);
    Q_EMIT changed();
    Q_EMIT settled();
}

}  // namespace veyra
