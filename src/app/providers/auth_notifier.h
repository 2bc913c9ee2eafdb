#pragma once

#include "panel/models/subscribe_info.h"
#include "panel/models/user_info.h"
#include "providers/future_value.h"
#include "providers/provider_base.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace veyra {

class AuthStore;
class PanelAdapter;

// The session value: who is signed in and the records last fetched for them.
struct AuthState {
    bool isLoggedIn = false;
    std::optional<UserInfo> user;
    std::optional<SubscribeInfo> subscribe;
    // The records come from the cache because the panel could not be read.
    bool fromCache = false;

    // Nobody signed in.
    static AuthState signedOut();
    // Signed in from a stored token, with no records to show yet.
    static AuthState bareSignedIn();

    bool operator==(const AuthState&) const = default;
};

// What the router switches on.
enum class SessionPhase {
    loading,    // the first state is still being worked out, or a sign-in runs
    signedOut,  // data: nobody signed in
    signedIn,   // data: a signed-in AuthState (records may be absent or cached)
    error,      // the last sign-in failed; error() has its text
};

// Holds the session. The first read runs build(); after that only login, logout and refresh
// change it. Every change emits changed().
class AuthNotifier : public ProviderBase {
    Q_OBJECT
public:
    AuthNotifier(std::shared_ptr<AuthStore> authStore, std::shared_ptr<PanelAdapter> panelAdapter,
                 QObject* parent = nullptr);
    ~AuthNotifier() override;

    // Reading any of these starts build() on first use.
    FutureState state();
    SessionPhase phase();
    // The latest data; only meaningful in the data state.
    const std::optional<AuthState>& value();
    // The failed sign-in's text in the error state.
    const std::optional<QString>& error();
    // Signed in with data in hand (false while loading or after an error).
    bool isSignedIn();

    // Waits for the current state to settle: the data, or throws AppError with the error text.
    QCoro::Task<AuthState> future();

    // Signs in and loads the account. On failure the provider holds the error and the error is
    // thrown to the caller as well.
    QCoro::Task<> login(QString email, QString password);
    // Signs out: the step set below first (awaited), then the adapter's per-account values, then
    // the stored credentials and caches.
    QCoro::Task<> logout();
    // What must end before the account goes (the tunnel, which runs on its credentials). Its
    // failure does not stop the sign-out.
    void setBeforeSignOut(std::function<QCoro::Task<>()> step);
    // Reloads the account. A failure keeps the previous data and is not thrown.
    QCoro::Task<> refresh();
    // The same for a caller that reports the outcome: a failure still keeps the previous data,
    // and is thrown as well. Of overlapping reloads the one begun last wins, whatever the order
    // in which their answers arrive.
    QCoro::Task<> refreshOrThrow();

    // Starts no more background work and waits for what still runs (the subscription prefetch
    // of a sign-in or refresh), so the process can end without a request in flight.
    QCoro::Task<> settlePendingWork();

Q_SIGNALS:
    // The state left loading (data or error).
    void settled();
    // The last piece of background work has finished.
    void backgroundWorkDone();

private:
    void ensureBuilt();
    QCoro::Task<> build(quint64 generation);
    // Account, plan state and backpack, cached; the backpack's plan name as the level name.
    // Nothing is written once generation is no longer the current one.
    QCoro::Task<AuthState> _fetchAndCache(quint64 generation);
    // Still there, and no sign-in or sign-out has begun since generation was taken. Static: a
    // coroutine asks after its notifier may have gone, so nothing is called on a dangling this.
    static bool isCurrent(const QPointer<AuthNotifier>& guard, quint64 generation);
    // Fills the adapter's last subscription text ahead of the node list; the outcome is ignored.
    void startPrefetch(std::shared_ptr<PanelAdapter> adapter);
    QCoro::Task<> prefetchSubscription(std::shared_ptr<PanelAdapter> adapter);

    // Each sets the state and notifies.
    void setLoading();
    void setData(AuthState state);
    void setError(QString message);

    std::shared_ptr<AuthStore> m_authStore;
    std::shared_ptr<PanelAdapter> m_panelAdapter;
    bool m_built = false;
    // Bumped by login and logout, so a slow build or refresh cannot overwrite what they set.
    quint64 m_generation = 0;
    // Reloads begun, and the newest one whose records were taken.
    quint64 m_refreshesBegun = 0;
    quint64 m_refreshApplied = 0;
    std::function<QCoro::Task<>()> m_beforeSignOut;
    FutureState m_state = FutureState::loading;
    std::optional<AuthState> m_value;
    std::optional<QString> m_error;
    int m_backgroundWork = 0;
    bool m_settling = false;
};

}  // namespace veyra
