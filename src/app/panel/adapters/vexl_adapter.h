#pragma once

#include "core/json.h"
#include "net/http_client.h"
#include "panel/adapters/panel_adapter.h"
#include "panel/adapters/shop_catalogue.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>

namespace veyra {

class AuthStore;
class RemoteConfig;
class JsonRead;
class SubscriptionRetrieval;

// The panel client for an SSPanel-based panel with the operator's "/api/v1/" endpoints. Every
// request goes to baseUrl (the relay's address when a relay is configured). The panel client
// relays through MiddlewareInterceptor only when relay hosts were known at construction.
class VexlAdapter : public PanelAdapter {
public:
    // extraCaCertificates: trusted besides the system's by every client the adapter makes.
    VexlAdapter(std::shared_ptr<AuthStore> authStore, QString baseUrl,
                std::shared_ptr<RemoteConfig> remoteConfig,
                QList<QSslCertificate> extraCaCertificates = {});
    ~VexlAdapter() override;

    static constexpr const char* kUserAgent = "vexl/1.0.0";
    // Panel answers are small JSON envelopes; a longer one is abandoned as it arrives.
    static constexpr qint64 kMaxPanelResponseBytes = 1024 * 1024;

    const QString& baseUrl() const { return m_baseUrl; }
    HttpClient& panelClient() const { return *m_http; }
    HttpClient& subscriptionClient() const { return *m_subHttp; }

    // Account.
    QCoro::Task<LoginResult> login(QString email, QString password) override;
    void onLogout() override;
    QCoro::Task<> registerAccount(RegisterParams params) override;
    QCoro::Task<> sendEmailVerifyCode(QString email, bool isForget = false) override;
    QCoro::Task<> resetPassword(QString email) override;
    QCoro::Task<UserInfo> getUserInfo() override;
    QCoro::Task<SubscribeInfo> getSubscribeInfo() override;
    QCoro::Task<QString> checkIn() override;
    QCoro::Task<InviteInfo> getInviteInfo() override;
    QCoro::Task<GuestConfig> getGuestConfig() override;
    QCoro::Task<QString> getQuickLoginUrl() override;
    QCoro::Task<UserStat> getUserStat() override;

    // Subscription.
    QCoro::Task<QString> getEncryptedSubscription() override;
    QCoro::Task<ServerListResult> getServers() override;

    // Commerce.
    QCoro::Task<QList<Plan>> getPlans() override;
    QCoro::Task<QList<PaymentMethod>> getPaymentMethods() override;
    QCoro::Task<Coupon> checkCoupon(QString code, qint64 planId) override;
    QCoro::Task<QString> createOrder(CreateOrderParams params) override;
    QCoro::Task<PayResult> checkout(QString reference, qint64 methodId) override;
    QCoro::Task<QList<Order>> getOrders() override;
    QCoro::Task<OrderStatus> checkOrderStatus(QString orderId) override;
    QCoro::Task<> cancelOrder(QString orderId) override;
    QCoro::Task<PayResult> topup(QString channel, double amount) override;
    QCoro::Task<BackpackResult> getBackpack() override;
    QCoro::Task<> activateBackpack(qint64 itemId) override;

    const std::optional<Json>& loginData() const { return m_loginData; }
    const std::optional<QString>& loginEmail() const { return m_loginEmail; }
    const std::optional<QString>& subscribeToken() const { return m_subscribeToken; }
    // Support and notices.
    QCoro::Task<QList<Ticket>> getTickets() override;
    QCoro::Task<Ticket> getTicketDetail(qint64 ticketId) override;
    QCoro::Task<> replyTicket(qint64 ticketId, QString content) override;
    QCoro::Task<> createTicket(QString title, QString content) override;
    QCoro::Task<QList<Notice>> getNotices() override;
    QCoro::Task<QList<TgNotice>> getTgNotices() override;

    const QMap<qint64, QMap<SubscriptionPeriod, qint64>>& planShopIds() const {
        return m_shopCatalogue.planShopIds();
    }
    const QMap<qint64, QMap<SubscriptionPeriod, qint64>>& planPrices() const {
        return m_shopCatalogue.planPrices();
    }
    const std::optional<QString>& lastSubscription() const { return m_lastSubscription; }
    const std::optional<QString>& lastSubscriptionError() const override {
        return m_lastSubscriptionError;
    }

    // baseUrl followed by path (which begins with "/").
    QString url(const QString& path) const;
    // The token of this sign-in, else the stored one, else empty.
    QCoro::Task<QString> token();
    // Throws PanelRequestError unless the envelope's "ret" is 1; PanelFormatError when the body
    // is not an object or its "ret"/"msg" have the wrong type.
    static void assertRet(const Json& body);
    // A panel date-time text as Unix seconds (local time when it names no zone); none when empty
    // or unreadable.
    static std::optional<qint64> parseExpireToUnix(const std::optional<QString>& text);
    // Unix seconds; 0 when empty or unreadable.
    static qint64 parseDatetime(const QString& text);
    // The text of an HTML fragment, every tag removed, trimmed.
    static QString stripTags(const QString& html);

private:
    QCoro::Task<Json> getJson(QString path, bool withToken);
    QCoro::Task<Json> postJson(QString path, std::optional<Json> body, bool withToken);
    QCoro::Task<Json> sendJson(HttpRequest request, bool withToken);
    QCoro::Task<> postExpectingRet(QString path, Json body, QString fallback);
    static UserInfo buildUserInfo(const Json& user);
    static QString orderIdText(const JsonRead& read);
    QCoro::Task<QString> resolveSubscribeToken();
    QCoro::Task<QString> resolveSubscriptionEmail();

    std::shared_ptr<AuthStore> m_authStore;
    QString m_baseUrl;
    std::shared_ptr<RemoteConfig> m_remoteConfig;
    std::unique_ptr<HttpClient> m_http;
    std::unique_ptr<HttpClient> m_subHttp;
    std::unique_ptr<SubscriptionRetrieval> m_subscriptionRetrieval;

    std::optional<Json> m_loginData;
    ShopCatalogue m_shopCatalogue;
    std::optional<QString> m_lastSubscription;
    std::optional<QString> m_lastSubscriptionError;
    std::optional<QString> m_subscribeToken;
    std::optional<QString> m_loginEmail;
};

}  // namespace veyra
