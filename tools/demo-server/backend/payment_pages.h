#pragma once

#include "devnet/http_exchange.h"

#include <QString>

#include <optional>

namespace veyra::demo {

class DemoStore;
class PaymentDesk;

// The payment provider's pages: "/pay/<id>" shows the order with a "pay" button, a link that
// starts the payment app ("alipays://…") and a cancel link "返回商户" to "/payment/cancel" (not
// a success address). Paying ("/pay/<id>/complete", also how a test tells the desk to pay) marks
// the order paid; the page, which watches "/pay/<id>/status", then goes through the intermediate
// page "/pay/<id>/returning" to the provider's return address
// ("/payment/return?out_trade_no=<id>&trade_status=TRADE_SUCCESS"), which the client's payment
// sheet recognises as a finished payment.
class PaymentPages {
public:
    PaymentPages(DemoStore& store, PaymentDesk& desk, QString panelBaseUrl)
        : m_store(store), m_desk(desk), m_panelBaseUrl(std::move(panelBaseUrl)) {}

    // The answer for a payment page request; nothing for any other path.
    std::optional<ScriptedResponse> handle(const ReceivedRequest& request);

    QString returnUrl(const QString& paymentId) const;
    QString cancelUrl(const QString& paymentId) const;
    QString paymentAppUrl(const QString& paymentId) const;

private:
    ScriptedResponse orderPage(const QString& paymentId);
    ScriptedResponse status(const QString& paymentId);
    ScriptedResponse returningPage(const QString& paymentId);
    ScriptedResponse complete(const ReceivedRequest& request, const QString& paymentId);

    DemoStore& m_store;
    PaymentDesk& m_desk;
    QString m_panelBaseUrl;
};

// A small UTF-8 HTML page.
ScriptedResponse htmlResponse(int status, const QString& title, const QString& body);

}  // namespace veyra::demo
