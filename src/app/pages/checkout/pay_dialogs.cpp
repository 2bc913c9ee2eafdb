/*
 * Provides the two dialogs of a payment: a channel choice that a coroutine can await, and a
 * failure notice that is only opened.
 */
#include "pages/checkout/pay_dialogs.h"

#include <QPointer>

#include <qcorosignal.h>

#include "components/confirm_dialog.h"

namespace veyra {

namespace {

// Action codes of the channel dialog's buttons, distinct from ModalOverlay::kDismissed, which the
// cancel button sends.
constexpr int kAlipay = 1;
constexpr int kWxpay = 2;

}  // namespace

// Starts as kDismissed, so a dialog destroyed without emitting finished reports a dismissal; gone
// is emitted on the dialog's destruction.
PayDialogAnswer::PayDialogAnswer(ModalOverlay* dialog) : m_result(ModalOverlay::kDismissed) {
    connect(dialog, &ModalOverlay::finished, this, [this](int result) { m_result = result; });
    connect(dialog, &QObject::destroyed, this, &PayDialogAnswer::gone);
}

QCoro::Task<std::optional<QString>> pickEPayChannel(QWidget* anchor, QString methodName) {
    auto* dialog = new ConfirmDialog(anchor, methodName + QStringLiteral(" — 选择通道"),
                                     QStringLiteral("请选择支付通道"));
    dialog->setObjectName(QStringLiteral("ePayChannelDialog"));
    dialog->addAction(QStringLiteral("取消"), ButtonVariant::text, ModalOverlay::kDismissed);
    dialog->addAction(QStringLiteral("微信支付"), ButtonVariant::tonal, kWxpay)
        ->setIconName(QStringLiteral("mail"));
    dialog->addAction(QStringLiteral("支付宝"), ButtonVariant::tonal, kAlipay)
        ->setIconName(QStringLiteral("shopping_bag"));
    // answer lives on the coroutine frame and is connected before open, so neither signal can be
    // missed.
    PayDialogAnswer answer(dialog);
    dialog->open();
    // Waits for destruction rather than finished, so the dialog is fully gone before the caller
    // goes on.
    co_await qCoro(&answer, &PayDialogAnswer::gone);
    switch (answer.result()) {
        case kAlipay:
            co_return QStringLiteral("alipay");
        case kWxpay:
            co_return QStringLiteral("wxpay");
        // Cancel, a dismissal and any other code all give no channel.
        default:
            co_return std::nullopt;
    }
}

void showPaymentFailure(QWidget* anchor, const QString& message) {
    // Opened without waiting: the caller goes on at once.
    auto* dialog = new ConfirmDialog(anchor, QStringLiteral("支付失败"), message);
    dialog->setObjectName(QStringLiteral("paymentFailureDialog"));
    dialog->addAction(QStringLiteral("确定"), ButtonVariant::filled, ModalOverlay::kDismissed);
    dialog->open();
}

}  // namespace veyra
