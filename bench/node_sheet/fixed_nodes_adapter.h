/*
 * Declares a panel adapter backed by nothing but a fixed server list. getServers is the only call
 * that yields data, and lastSubscriptionError stays empty because m_error is never set.
 * benchContainer builds one so that the node list loads without a network.
 */
#pragma once

#include "panel/adapters/panel_adapter.h"

namespace veyra::bench {

// A panel that has only a node list: getServers answers it, everything else fails.
class FixedNodesAdapter : public PanelAdapter {
public:
    // Takes the list by value and moves it in, so a caller that passes a temporary makes no extra
    // copy.
    explicit FixedNodesAdapter(QList<Server> servers) : m_servers(std::move(servers)) {}

    QCoro::Task<LoginResult> login(QString email, QString password) override;
    void onLogout() override;
    QCoro::Task<> registerAccount(RegisterParams params) override;
    // A default argument on an override is taken from the static type at the call, so a call made
    // through PanelAdapter uses the base declaration's default, not this one.
    QCoro::Task<> sendEmailVerifyCode(QString email, bool isForget = false) override;
    QCoro::Task<> resetPassword(QString email) override;
    QCoro::Task<UserInfo> getUserInfo() override;
    QCoro::Task<SubscribeInfo> getSubscribeInfo() override;
    QCoro::Task<QString> checkIn() override;
    QCoro::Task<InviteInfo> getInviteInfo() override;
    QCoro::Task<GuestConfig> getGuestConfig() override;
    QCoro::Task<QString> getQuickLoginUrl() override;
    QCoro::Task<UserStat> getUserStat() override;
    QCoro::Task<QString> getEncryptedSubscription() override;
    QCoro::Task<ServerListResult> getServers() override;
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
    QCoro::Task<QList<Ticket>> getTickets() override;
    QCoro::Task<Ticket> getTicketDetail(qint64 ticketId) override;
    QCoro::Task<> replyTicket(qint64 ticketId, QString content) override;
    QCoro::Task<> createTicket(QString title, QString content) override;
    QCoro::Task<QList<Notice>> getNotices() override;
    QCoro::Task<QList<TgNotice>> getTgNotices() override;
    // Returns a reference to a member that is valid while the adapter lives and always empty.
    const std::optional<QString>& lastSubscriptionError() const override { return m_error; }

private:
    // The nodes that getServers returns on every call.
    QList<Server> m_servers;
    std::optional<QString> m_error;
};

}  // namespace veyra::bench
