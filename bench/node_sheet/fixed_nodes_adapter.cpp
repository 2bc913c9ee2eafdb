/*
 * Answers only the node list: getServers hands back the list given at construction, and onLogout
 * does nothing. Every other method throws an AppError carrying one fixed message. Those bodies
 * contain no co_await or co_return, so they are ordinary functions rather than coroutines. Their
 * exception therefore leaves the call itself instead of being stored in a returned task.
 */
#include "fixed_nodes_adapter.h"

#include "core/error.h"

namespace veyra::bench {

namespace {

// Nothing here awaits these, so they fail when called rather than when awaited.
AppError unavailable() {
    // The same message for every method that fails.
    return AppError(QStringLiteral("不可用"));
}

}  // namespace

QCoro::Task<LoginResult> FixedNodesAdapter::login(QString, QString) {
    // Signing in is refused at the call, before any task exists to await.
    throw unavailable();
}

// Logging out has nothing to clear here, so it does nothing and never throws.
void FixedNodesAdapter::onLogout() {}

QCoro::Task<> FixedNodesAdapter::registerAccount(RegisterParams) {
    throw unavailable();
}

QCoro::Task<> FixedNodesAdapter::sendEmailVerifyCode(QString, bool) {
    throw unavailable();
}

QCoro::Task<> FixedNodesAdapter::resetPassword(QString) {
    throw unavailable();
}

// User information fails too, so any caller that loads the profile sees the exception at the call.
QCoro::Task<UserInfo> FixedNodesAdapter::getUserInfo() {
    throw unavailable();
}

QCoro::Task<SubscribeInfo> FixedNodesAdapter::getSubscribeInfo() {
    throw unavailable();
}

QCoro::Task<QString> FixedNodesAdapter::checkIn() {
    throw unavailable();
}

QCoro::Task<InviteInfo> FixedNodesAdapter::getInviteInfo() {
    throw unavailable();
}

QCoro::Task<GuestConfig> FixedNodesAdapter::getGuestConfig() {
    throw unavailable();
}

QCoro::Task<QString> FixedNodesAdapter::getQuickLoginUrl() {
    throw unavailable();
}

QCoro::Task<UserStat> FixedNodesAdapter::getUserStat() {
    throw unavailable();
}

QCoro::Task<QString> FixedNodesAdapter::getEncryptedSubscription() {
    throw unavailable();
}

QCoro::Task<ServerListResult> FixedNodesAdapter::getServers() {
    // The co_return makes this the only coroutine here; it yields the stored list each time, so
    // every fetch sees the same nodes.
    co_return ServerListResult(m_servers);
}

QCoro::Task<QList<Plan>> FixedNodesAdapter::getPlans() {
    throw unavailable();
}

QCoro::Task<QList<PaymentMethod>> FixedNodesAdapter::getPaymentMethods() {
    throw unavailable();
}

QCoro::Task<Coupon> FixedNodesAdapter::checkCoupon(QString, qint64) {
    throw unavailable();
}

// Ordering and paying fail like the rest, so purchase flows cannot get past their first call.
QCoro::Task<QString> FixedNodesAdapter::createOrder(CreateOrderParams) {
    throw unavailable();
}

QCoro::Task<PayResult> FixedNodesAdapter::checkout(QString, qint64) {
    throw unavailable();
}

QCoro::Task<QList<Order>> FixedNodesAdapter::getOrders() {
    throw unavailable();
}

QCoro::Task<OrderStatus> FixedNodesAdapter::checkOrderStatus(QString) {
    throw unavailable();
}

QCoro::Task<> FixedNodesAdapter::cancelOrder(QString) {
    throw unavailable();
}

QCoro::Task<PayResult> FixedNodesAdapter::topup(QString, double) {
    throw unavailable();
}

QCoro::Task<BackpackResult> FixedNodesAdapter::getBackpack() {
    throw unavailable();
}

QCoro::Task<> FixedNodesAdapter::activateBackpack(qint64) {
    throw unavailable();
}

// Ticket calls fail too, whether listing, reading, replying or creating.
QCoro::Task<QList<Ticket>> FixedNodesAdapter::getTickets() {
    throw unavailable();
}

QCoro::Task<Ticket> FixedNodesAdapter::getTicketDetail(qint64) {
    throw unavailable();
}

QCoro::Task<> FixedNodesAdapter::replyTicket(qint64, QString) {
    throw unavailable();
}

QCoro::Task<> FixedNodesAdapter::createTicket(QString, QString) {
    throw unavailable();
}

// Notice fetches fail as well, both kinds.
QCoro::Task<QList<Notice>> FixedNodesAdapter::getNotices() {
    throw unavailable();
}

QCoro::Task<QList<TgNotice>> FixedNodesAdapter::getTgNotices() {
    throw unavailable();
}

}  // namespace veyra::bench
