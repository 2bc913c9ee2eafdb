#pragma once

#include "panel/models/backpack.h"
#include "panel/models/coupon.h"
#include "panel/models/guest_config.h"
#include "panel/models/invite_info.h"
#include "panel/models/login_result.h"
#include "panel/models/notice.h"
#include "panel/models/order.h"
#include "panel/models/payment.h"
#include "panel/models/plan.h"
#include "panel/models/register_params.h"
#include "panel/models/server.h"
#include "panel/models/subscribe_info.h"
#include "panel/models/ticket.h"
#include "panel/models/user_info.h"
#include "panel/models/user_stat.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace veyra {

// The panel's operations as the rest of the app sees them; VexlAdapter talks to the real panel.
// Every asynchronous operation throws an AppError whose message is meant for the user.
class PanelAdapter {
public:
    virtual ~PanelAdapter() = default;
    PanelAdapter(const PanelAdapter&) = delete;
    PanelAdapter& operator=(const PanelAdapter&) = delete;

    // Account.
    virtual QCoro::Task<LoginResult> login(QString email, QString password) = 0;
    virtual void onLogout() = 0;
    virtual QCoro::Task<> registerAccount(RegisterParams params) = 0;
    virtual QCoro::Task<> sendEmailVerifyCode(QString email, bool isForget = false) = 0;
    virtual QCoro::Task<> resetPassword(QString email) = 0;
    virtual QCoro::Task<UserInfo> getUserInfo() = 0;
    virtual QCoro::Task<SubscribeInfo> getSubscribeInfo() = 0;
    virtual QCoro::Task<QString> checkIn() = 0;
    virtual QCoro::Task<InviteInfo> getInviteInfo() = 0;
    virtual QCoro::Task<GuestConfig> getGuestConfig() = 0;
    virtual QCoro::Task<QString> getQuickLoginUrl() = 0;
    // Never fails: a failed ticket list counts as none open.
    virtual QCoro::Task<UserStat> getUserStat() = 0;

    // Subscription.
    virtual QCoro::Task<QString> getEncryptedSubscription() = 0;
    virtual QCoro::Task<ServerListResult> getServers() = 0;

    // Commerce.
    virtual QCoro::Task<QList<Plan>> getPlans() = 0;
    virtual QCoro::Task<QList<PaymentMethod>> getPaymentMethods() = 0;
    virtual QCoro::Task<Coupon> checkCoupon(QString code, qint64 planId) = 0;
    virtual QCoro::Task<QString> createOrder(CreateOrderParams params) = 0;
    virtual QCoro::Task<PayResult> checkout(QString reference, qint64 methodId) = 0;
    virtual QCoro::Task<QList<Order>> getOrders() = 0;
    // Never fails: anything but a confirmed payment answers pending.
    virtual QCoro::Task<OrderStatus> checkOrderStatus(QString orderId) = 0;
    virtual QCoro::Task<> cancelOrder(QString orderId) = 0;
    virtual QCoro::Task<PayResult> topup(QString channel, double amount) = 0;
    virtual QCoro::Task<BackpackResult> getBackpack() = 0;
    virtual QCoro::Task<> activateBackpack(qint64 itemId) = 0;

    // Support and notices.
    virtual QCoro::Task<QList<Ticket>> getTickets() = 0;
    virtual QCoro::Task<Ticket> getTicketDetail(qint64 ticketId) = 0;
    virtual QCoro::Task<> replyTicket(qint64 ticketId, QString content) = 0;
    virtual QCoro::Task<> createTicket(QString title, QString content) = 0;
    virtual QCoro::Task<QList<Notice>> getNotices() = 0;
    // Never fails: anything but a good answer gives no posts.
    virtual QCoro::Task<QList<TgNotice>> getTgNotices() = 0;

    // Read by the node list after getServers: why the last fetch fell short, if it did.
    virtual const std::optional<QString>& lastSubscriptionError() const = 0;

protected:
    PanelAdapter() = default;
};

}  // namespace veyra
