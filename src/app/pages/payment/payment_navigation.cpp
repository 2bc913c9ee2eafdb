/*
 * Sorts an address the payment page wants to navigate to into load, succeed, hand-off or drop. Web
 * addresses (http or https with a host) are checked first; among them, success returns are found
 * by lower-cased substring matches on the encoded path and query. Any other address whose scheme
 * is one of the listed payment apps is handed off, and everything else is dropped.
 */
#include "pages/payment/payment_navigation.h"

#include <array>
#include <initializer_list>

namespace veyra {

namespace {

using namespace Qt::StringLiterals;

// True on the first part found; the match is case-sensitive, so callers lower-case the text first.
bool containsAny(const QString& text, std::initializer_list<QLatin1StringView> parts) {
    for (const QLatin1StringView part : parts) {
        if (text.contains(part)) {
            return true;
        }
    }
    return false;
}

bool isWebScheme(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == "http"_L1 || scheme == "https"_L1;
}

}  // namespace

bool isSuccessCallback(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) {
        return false;
    }
    // As they travel: an encoded separator is not a separator.
    const QString path = url.path(QUrl::FullyEncoded).toLower();
    const QString query = url.query(QUrl::FullyEncoded).toLower();
    // A plain substring test, so "/api/payment/returned" also counts as a return.
    return containsAny(path, {"/payment/return"_L1, "/payment/notify"_L1, "/pay/return"_L1,
                              "/pay/notify"_L1}) ||
           containsAny(query, {"trade_status=trade_success"_L1, "resultstatus=9000"_L1});
}

bool isSuccessCallback(const QString& address) {
    // Strict mode makes a string with invalid characters parse as invalid, which then yields
    // false.
    return isSuccessCallback(QUrl(address, QUrl::StrictMode));
}

bool isPaymentWebAddress(const QUrl& url) {
    return url.isValid() && isWebScheme(url) && !url.host().isEmpty();
}

bool isPaymentAppAddress(const QUrl& url) {
    // The scheme must equal one entry exactly after lower-casing; a prefix or suffix does not
    // match.
    static constexpr std::array<QLatin1StringView, 4> kPaymentApps{"alipays"_L1, "alipay"_L1,
                                                                   "weixin"_L1, "wechat"_L1};
    if (!url.isValid()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    for (const QLatin1StringView app : kPaymentApps) {
        if (scheme == app) {
            return true;
        }
    }
    return false;
}

PaymentNavigation classifyPaymentNavigation(const QUrl& url) {
    // Tested first, so a success return is recognised only on a web address, and a web address is
    // never handed off.
    if (isPaymentWebAddress(url)) {
        return isSuccessCallback(url) ? PaymentNavigation::succeed : PaymentNavigation::load;
    }
    if (isPaymentAppAddress(url)) {
        return PaymentNavigation::handOff;
    }
    return PaymentNavigation::drop;
}

}  // namespace veyra
