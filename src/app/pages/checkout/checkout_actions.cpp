/*
 * Runs the checkout page's network steps as coroutines. applyCoupon checks a code and updates the
 * amounts. placeOrder creates the order and fetches payment methods, then moves to the payment
 * step. pay runs one payment attempt and, when that gives no verdict, asks the panel whether the
 * order is paid. Each sets a busy flag so a repeat call returns at once, and after every await a
 * QPointer is checked because the page may have been destroyed meanwhile.
 */
#include <QPointer>

#include "components/button.h"
#include "components/text_field.h"
#include "components/toast.h"
#include "pages/checkout/checkout_page.h"
#include "pages/checkout/pay_dialogs.h"
#include "pages/checkout/payment_attempt.h"
#include "pages/shop/commerce_format.h"
#include "pages/shop/coupon_check.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/app_container.h"

namespace veyra {

QCoro::Task<> CheckoutPage::applyCoupon() {
    const QString code = m_couponField->text().trimmed();
    // An empty code, or a check already running, sends nothing.
    if (code.isEmpty() || m_checking) {
        co_return;
    }
    const QPointer<CheckoutPage> self(this);
    m_checking = true;
    m_verify->setBusy(true);
    std::optional<Coupon> coupon =
        co_await checkCouponWithNotice(this, m_container.panelAdapterProvider(), code, m_plan.id());
    if (!self) {
        co_return;
    }
    // When no coupon comes back, any coupon applied earlier stays in force.
    if (coupon) {
        m_coupon = std::move(coupon);
        refreshAmounts();
    }
    m_checking = false;
    m_verify->setBusy(false);
}

QCoro::Task<> CheckoutPage::placeOrder() {
    if (m_placing) {
        co_return;
    }
    const QPointer<CheckoutPage> self(this);
    const std::shared_ptr<PanelAdapter> adapter = m_container.panelAdapterProvider();
    m_placing = true;
    m_next->setBusy(true);
    try {
        // Built before the await: GCC mishandles temporaries of a conditional inside one.
        std::optional<QString> couponCode;
        if (m_coupon) {
            couponCode = m_coupon->code();
        }
        const CreateOrderParams params(m_plan.id(), m_period, couponCode);
        // The two requests run one after the other. If either throws, no order id or method list
        // is kept, and the catch clears the busy state and shows the error.
        QString orderId = co_await adapter->createOrder(params);
        QList<PaymentMethod> methods = co_await adapter->getPaymentMethods();
        if (!self) {
            co_return;
        }
        m_orderId = std::move(orderId);
        m_methods = std::move(methods);
        m_placing = false;
        m_next->setBusy(false);
        setStep(Step::payment);
    } catch (...) {
        if (!self) {
            co_return;
        }
        m_placing = false;
        m_next->setBusy(false);
        Toast::showError(this, extractError(std::current_exception()));
    }
}

QCoro::Task<> CheckoutPage::pay(PaymentMethod method) {
    if (!m_orderId || m_paying) {
        co_return;
    }
    const QPointer<CheckoutPage> self(this);
    // The container reference and order id are taken into locals before any await, so later steps
    // do not read members of a page that may be gone.
    AppContainer& container = m_container;
    const QString orderId = *m_orderId;
    if (method.code() == u"EPay") {
        // EPay first asks for a channel. Cancelling returns none, which ends the payment before
        // any request and leaves the paying state untouched.
        const std::optional<QString> channel = co_await pickEPayChannel(this, method.name());
        if (!self || !channel) {
            co_return;
        }
    }
    try {
        setPaying(true);
        const PaymentAttempt attempt =
            co_await attemptPayment(QPointer<QWidget>(this), container, orderId, method);
        // gone ends here like a destroyed page: the busy state is not reset.
        if (!self || attempt.kind == PaymentAttempt::Kind::gone) {
            co_return;
        }
        setPaying(false);
        switch (attempt.kind) {
            case PaymentAttempt::Kind::paid:
                succeeded(PayResult(PayResult::finished, attempt.message));
                co_return;
            case PaymentAttempt::Kind::refused:
                Toast::showError(this, attempt.message);
                co_return;
            case PaymentAttempt::Kind::webClosed:
            // gone cannot reach this switch, since it returned above, but it is listed so every
            // kind is covered.
            case PaymentAttempt::Kind::gone:
                break;
        }
        // Whatever the page said, only the panel's order list confirms the payment.
        setPaying(true);
        // Only webClosed arrives here: the payment page closed without a verdict, so the panel's
        // order list decides.
        const bool paid = co_await orderIsPaid(container, orderId);
        if (!self) {
            co_return;
        }
        setPaying(false);
        if (paid) {
            succeeded(PayResult(PayResult::finished, QStringLiteral("支付成功")));
        } else {
            // An unpaid order is not treated as an error: a plain notice is shown and the user
            // stays on the payment step.
            Toast::show(this, QStringLiteral("支付未完成，可稍后在订单页面查看"));
        }
    } catch (...) {
        if (!self) {
            co_return;
        }
        setPaying(false);
        Toast::showError(this, extractError(std::current_exception()));
    }
}

}  // namespace veyra
