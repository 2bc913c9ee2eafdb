#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcorotask.h>

#include "panel/models/payment.h"

namespace veyra {

class AppContainer;

// How one press of a payment method ended (failures of the calls are thrown).
struct PaymentAttempt {
    enum class Kind {
        paid,       // the wallet answered, or the panel lists the order as paid
        refused,    // an answer without a payment page for an order still unpaid; message says why
        webClosed,  // the payment page was shown and closed; returnSeen tells how
        gone,       // the screen that asked went away meanwhile
    };
    Kind kind = Kind::gone;
    QString message;
    bool returnSeen = false;
};

// Buys the order with the method: "checkout", then either the wallet's answer, the payment page
// in the embedded browser, or, for an answer with no page from any other method, the order's
// status (a gateway's refusal must not read as success).
QCoro::Task<PaymentAttempt> attemptPayment(QPointer<QWidget> context, AppContainer& container,
                                           QString orderId, PaymentMethod method);

// Whether the panel lists the order as paid or completed.
QCoro::Task<bool> orderIsPaid(AppContainer& container, QString orderId);

}  // namespace veyra
