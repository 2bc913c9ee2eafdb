/*
 * Runs one payment of an order through the panel adapter and reports how it ended. After checkout
 * it takes the wallet's answer as is, asks orderIsPaid for the status, or opens the payment page
 * in a web sheet. After every await it checks context and returns the default attempt, whose kind
 * is gone, once the widget is gone.
 */
#include "pages/checkout/payment_attempt.h"

#include "core/error.h"
#include "pages/payment/payment_web_sheet.h"
#include "panel/adapters/panel_adapter.h"
#include "platform/platform.h"
#include "providers/app_container.h"

namespace veyra {

namespace {

constexpr qint64 kWalletMethod = 0;

}  // namespace

QCoro::Task<bool> orderIsPaid(AppContainer& container, QString orderId) {
    const std::shared_ptr<PanelAdapter> adapter = container.panelAdapterProvider();
    const OrderStatus status = co_await adapter->checkOrderStatus(orderId);
    // Both paid and completed count; any other status reads false.
    co_return status == OrderStatus::paid || status == OrderStatus::completed;
}

QCoro::Task<PaymentAttempt> attemptPayment(QPointer<QWidget> context, AppContainer& container,
                                           QString orderId, PaymentMethod method) {
    const std::shared_ptr<PanelAdapter> adapter = container.panelAdapterProvider();
    const PayResult result = co_await adapter->checkout(orderId, method.id());
    if (!context) {
        co_return PaymentAttempt{};
    }
    if (!result.isPaymentPage()) {
        // Only the method whose id equals kWalletMethod is taken as paid without asking for the
        // order's status.
        if (method.id() == kWalletMethod) {
            co_return PaymentAttempt{PaymentAttempt::Kind::paid, result.message(), false};
        }
        const bool paid = co_await orderIsPaid(container, orderId);
        if (!context) {
            co_return PaymentAttempt{};
        }
        co_return PaymentAttempt{paid ? PaymentAttempt::Kind::paid : PaymentAttempt::Kind::refused,
                                 result.message(), false};
    }
    const std::shared_ptr<WebViewFactory> webViews = container.platform().webViews;
    if (!webViews) {
        // Thrown rather than returned, so the caller handles it like any failed call.
        throw AppError(QStringLiteral("无法加载网页组件"));
    }
    // For a payment page the result's message holds the address to open.
    const bool returnSeen =
        co_await PaymentWebSheet::open(context.data(), *webViews, QUrl(result.message()));
    if (!context) {
        co_return PaymentAttempt{};
    }
    co_return PaymentAttempt{PaymentAttempt::Kind::webClosed, {}, returnSeen};
}

}  // namespace veyra
