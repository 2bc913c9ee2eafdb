/*
 * Declares the checkout page widget for one plan and period, together with the free function that
 * formats its traffic line. The page keeps its current step in m_step and shows it through the
 * m_steps stack. applyCoupon, placeOrder and pay are its asynchronous actions. The getters hand
 * out the page's buttons, field and texts so that it can be driven and read from outside.
 */
#pragma once

#include <QList>
#include <QWidget>

#include <optional>

#include <qcorotask.h>

#include "panel/models/coupon.h"
#include "panel/models/payment.h"
#include "panel/models/plan.h"
#include "panel/models/subscription_period.h"

class QAbstractButton;
class QStackedWidget;
class QVBoxLayout;

namespace veyra {

class AppContainer;
class Button;
class TextField;
class TextLabel;

// The traffic line of the checkout: "不限" below 1 GB, "1.50 TB" above 1023 GB, else "100 GB".
QString checkoutTrafficText(qint64 bytes);

// Renewing one plan for one period in three steps: confirm (coupon, amount), choose a payment
// method, and the result.
class CheckoutPage : public QWidget {
    Q_OBJECT
public:
    // Declared in the order the page moves through: confirm, then payment, then result.
    enum class Step { confirm, payment, result };

    // The container is held by reference in m_container, so it must outlive the page.
    CheckoutPage(AppContainer& container, Plan plan, SubscriptionPeriod period,
                 QWidget* parent = nullptr);

    Step step() const { return m_step; }
    QString title() const;
    qint64 planId() const { return m_plan.id(); }
    SubscriptionPeriod period() const { return m_period; }
    qint64 fullPrice() const;
    qint64 finalPrice() const;
    // Both hand out references into the page, valid only as long as the page lives.
    const std::optional<QString>& orderId() const { return m_orderId; }
    const std::optional<Coupon>& acceptedCoupon() const { return m_coupon; }
    bool isPaying() const { return m_paying; }

    TextField* couponField() const { return m_couponField; }
    Button* verifyButton() const { return m_verify; }
    Button* nextButton() const { return m_next; }
    Button* backButton() const { return m_back; }
    Button* doneButton() const { return m_done; }
    Button* returnButton() const { return m_return; }
    // Returns the list by value, so a copy taken earlier does not see later changes to
    // m_methodButtons.
    QList<QAbstractButton*> methodButtons() const { return m_methodButtons; }
    // The confirm step's texts, top to bottom, and the payment step's.
    QStringList confirmTexts() const;
    QStringList paymentTexts() const;
    QString resultText() const;

    // Task<> carries no value; a caller awaiting it only learns that it finished or threw.
    QCoro::Task<> applyCoupon();
    QCoro::Task<> placeOrder();
    QCoro::Task<> pay(PaymentMethod method);

Q_SIGNALS:
    void closeRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildConfirm();
    QWidget* buildPayment();
    QWidget* buildResult();
    void setStep(Step step);
    void setPaying(bool paying);
    void showMethods();
    void refreshAmounts();
    void refreshColors();
    void succeeded(const PayResult& result);

    // A reference member: it cannot be reseated, and it ties the page to the container's lifetime.
    AppContainer& m_container;
    Plan m_plan;
    SubscriptionPeriod m_period;
    Step m_step = Step::confirm;
    std::optional<Coupon> m_coupon;
    bool m_checking = false;
    bool m_placing = false;
    bool m_paying = false;
    std::optional<QString> m_orderId;
    QList<PaymentMethod> m_methods;
    std::optional<PayResult> m_result;

    // Unlike the pointers below, m_back, m_title and m_steps have no default initializer, so the
    // constructor must set them before anything reads them.
    Button* m_back;
    TextLabel* m_title;
    QStackedWidget* m_steps;
    // These start null; anything reading one before it is assigned gets null.
    QWidget* m_confirm = nullptr;
    TextField* m_couponField = nullptr;
    Button* m_verify = nullptr;
    TextLabel* m_couponNote = nullptr;
    TextLabel* m_final = nullptr;
    Button* m_next = nullptr;
    QStackedWidget* m_paymentPages = nullptr;
    QVBoxLayout* m_methodRows = nullptr;
    Button* m_return = nullptr;
    QList<QAbstractButton*> m_methodButtons;
    TextLabel* m_resultLabel = nullptr;
    Button* m_done = nullptr;
};

}  // namespace veyra
