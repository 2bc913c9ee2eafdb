#pragma once

#include <QString>
#include <QUrl>

namespace veyra {

// Whether address is a payment provider's return to the merchant after a successful payment:
// its path (lower-cased) contains "/payment/return", "/payment/notify", "/pay/return" or
// "/pay/notify", or its query (lower-cased) contains "trade_status=trade_success" or
// "resultstatus=9000". An address that does not parse is not one.
bool isSuccessCallback(const QString& address);
bool isSuccessCallback(const QUrl& url);

// Whether url may be shown in the payment sheet at all: http or https with a host.
bool isPaymentWebAddress(const QUrl& url);

// Whether url starts a payment app (Alipay, WeChat), judged by its parsed scheme alone.
bool isPaymentAppAddress(const QUrl& url);

// What the payment sheet does with a navigation of its page.
enum class PaymentNavigation {
    load,     // an ordinary web page of the payment
    succeed,  // the provider's success return: the payment is done, the page is not loaded
    handOff,  // a payment app's address: given to the desktop, not loaded
    drop,     // anything else (files, scripts, other apps): neither loaded nor handed over
};

PaymentNavigation classifyPaymentNavigation(const QUrl& url);

}  // namespace veyra
