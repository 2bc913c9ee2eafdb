/*
 * Builds a bottom sheet that lists the payment methods of an existing order under the amount due
 * and pays with the one tapped. Its stack holds the method list at index 0 and a spinner at index
 * 1; setPaying switches between them and sets m_paying, which blocks a second payment. pay hands
 * the work to attemptPayment, then turns the attempt's kind into m_onPaid, a toast or, for a
 * thrown error, the failure dialog.
 */
#include "pages/checkout/pay_method_sheet.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/spinner.h"
#include "components/text_label.h"
#include "components/theme.h"
#include "components/theme_style_sheet.h"
#include "components/toast.h"
#include "core/error.h"
#include "pages/checkout/method_row.h"
#include "pages/checkout/pay_dialogs.h"
#include "pages/checkout/payment_attempt.h"
#include "pages/shop/commerce_format.h"
#include "pages/shop/shop_widgets.h"
#include "panel/adapters/panel_adapter.h"
#include "providers/app_container.h"

namespace veyra {

PayMethodSheet::PayMethodSheet(QWidget* anchor, AppContainer& container, QString orderId,
                               QList<PaymentMethod> methods, QString amountText,
                               std::function<void()> onPaid)
    : BottomSheet(anchor, QStringLiteral("选择支付方式"))
    , m_container(container)
    , m_orderId(std::move(orderId))
    , m_amountText(std::move(amountText))
    , m_onPaid(std::move(onPaid))
    , m_pages(new QStackedWidget) {
    setObjectName(QStringLiteral("payMethodSheet"));
    // The amount text is shown as given behind a prefix; the sheet does not format it.
    auto* amount = new TextLabel(QStringLiteral("应付 ") + m_amountText);
    amount->setObjectName(QStringLiteral("payAmount"));
    amount->setFont(Theme::font(16, QFont::DemiBold));
    amount->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(shopColor(ShopHue::green))));
    addHeaderWidget(amount, HeaderPlace::beforeClose);

    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 4, 0, 8);
    rows->setSpacing(10);
    // With no methods the notice is the only row, and emptyText finds it by its object name;
    // otherwise emptyText returns an empty string.
    if (methods.isEmpty()) {
        auto* none = new TextLabel(QStringLiteral("暂无可用支付方式"));
        none->setObjectName(QStringLiteral("noMethods"));
        none->setAlignment(Qt::AlignCenter);
        rows->addWidget(none);
    }
    for (const PaymentMethod& method : methods) {
        auto* row = new MethodRow(method.name());
        // The method is copied into the lambda, so each row pays with its own method; the Task
        // returned by pay is not kept.
        connect(row, &QAbstractButton::clicked, this, [this, method] { pay(method); });
        rows->addWidget(row);
        m_buttons.append(row);
    }
    rows->addStretch(1);
    auto* busy = new QWidget;
    auto* centre = new QVBoxLayout(busy);
    centre->addWidget(new Spinner(36), 0, Qt::AlignCenter);
    // The order of these two calls fixes the indices setPaying uses: 0 is the list, 1 the spinner.
    m_pages->addWidget(list);
    m_pages->addWidget(busy);
    setContent(m_pages);
}

QString PayMethodSheet::emptyText() const {
    const auto* none = findChild<TextLabel*>(QStringLiteral("noMethods"));
    return none ? none->text() : QString();
}

void PayMethodSheet::setPaying(bool paying) {
    m_paying = paying;
    m_pages->setCurrentIndex(paying ? 1 : 0);
}

QCoro::Task<> PayMethodSheet::pay(PaymentMethod method) {
    // A tap while m_paying is set does nothing.
    if (m_paying) {
        co_return;
    }
    // The sheet can be deleted while a dialog or a request is awaited; self turns null then, and
    // container is bound before any await so nothing below needs this to reach it.
    const QPointer<PayMethodSheet> self(this);
    AppContainer& container = m_container;
    if (method.code() == u"EPay") {
        // The channel only decides whether to go on: a cancel or a dismissal ends here, and the
        // chosen value is not passed on.
        const std::optional<QString> channel = co_await pickEPayChannel(this, method.name());
        if (!self || !channel) {
            co_return;
        }
    }
    try {
        setPaying(true);
        const PaymentAttempt attempt =
            co_await attemptPayment(QPointer<QWidget>(this), container, m_orderId, method);
        // attemptPayment answers gone when the widget it was given has died, so either check
        // leaves without touching members.
        if (!self || attempt.kind == PaymentAttempt::Kind::gone) {
            co_return;
        }
        setPaying(false);
        switch (attempt.kind) {
            case PaymentAttempt::Kind::paid:
                m_onPaid();
                break;
            case PaymentAttempt::Kind::refused:
                Toast::showError(this, attempt.message);
                break;
            case PaymentAttempt::Kind::webClosed:
                // A closed page counts as paid only when returnSeen is set; otherwise a plain
                // toast is shown, not an error.
                if (attempt.returnSeen) {
                    m_onPaid();
                } else {
                    Toast::show(this, QStringLiteral("支付未完成，可稍后在订单页查看"));
                }
                break;
            case PaymentAttempt::Kind::gone:
                break;
        }
    } catch (...) {
        // Errors thrown by the adapter, or for the missing web view component, land here;
        // extractError turns the current exception into the dialog's text, shown only if the sheet
        // still exists.
        if (!self) {
            co_return;
        }
        setPaying(false);
        showPaymentFailure(this, extractError(std::current_exception()));
    }
}

}  // namespace veyra
