/*
 * Provides a signed-in demo account for the payment benchmark. start runs the demo backend under a
 * temporary directory, applies its overrides file on top of the compiled settings and makes the
 * result current. It then builds the auth store and panel adapter, signs in and loads the plans.
 * newPaymentPage then places one order and returns its payment page address. Any failing step
 * throws AppError with its reason.
 */
#include "payment_session.h"

#include "auth/auth_store.h"
#include "config/remote_config.h"
#include "core/error.h"
#include "panel/adapters/shop_catalogue.h"
#include "panel/adapters/vexl_adapter.h"
#include "providers/auth_notifier.h"

namespace veyra::bench {

PaymentSession::PaymentSession() = default;

PaymentSession::~PaymentSession() {
    // The adapter is released first, then the settings saved at construction are put back, undoing
    // the setCurrent in start.
    m_adapter.reset();
    BuildSettings::setCurrent(m_savedSettings);
}

QCoro::Task<> PaymentSession::start() {
    if (!m_root.isValid()) {
        throw AppError(QStringLiteral("cannot create a temporary directory"));
    }
    m_demo.start(m_root.filePath(QStringLiteral("backend")));
    BuildSettings settings = BuildSettings::compiled();
    const QString error = settings.applyOverridesFile(m_demo.overridesFile());
    if (!error.isEmpty()) {
        throw AppError(QStringLiteral("the demo settings do not apply: ") + error);
    }
    BuildSettings::setCurrent(settings);
    // Built after setCurrent, so the remote configuration reads the demo settings.
    auto remoteConfig = std::make_shared<RemoteConfig>(
        RemoteConfig::Options::fromBuildSettings(BuildSettings::current()));
    m_authStore = std::make_shared<AuthStore>(m_memory.secureStore, m_memory.preferences);
    m_adapter = std::make_shared<VexlAdapter>(
        m_authStore, QStringLiteral("https://") + m_demo.relayDomain(), remoteConfig,
        QList<QSslCertificate>{m_demo.caCertificate()});
    // The notifier is local to start; only the store and the adapter outlive it.
    AuthNotifier auth(m_authStore, m_adapter);
    co_await auth.future();
    co_await auth.login(m_demo.email(), m_demo.password());
    const std::optional<AuthState>& state = auth.value();
    if (!state || !state->isLoggedIn) {
        throw AppError(QStringLiteral("the demo account did not sign in"));
    }
    // Pending sign-in work settles before the plans are requested.
    co_await auth.settlePendingWork();
    co_await m_adapter->getPlans();
}

QCoro::Task<QString> PaymentSession::newPaymentPage() {
    const PayResult page = co_await m_adapter->checkout(
        ShopCatalogue::orderReference(301, SubscriptionPeriod::monthly), 1);
    if (!page.isPaymentPage()) {
        throw AppError(QStringLiteral("the demo panel answered no payment page"));
    }
    // For a payment page the message carries the page's address.
    co_return page.message();
}

}  // namespace veyra::bench
