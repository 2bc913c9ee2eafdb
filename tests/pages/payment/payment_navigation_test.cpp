/*
 * Table-driven checks of the two functions that decide what the payment web view does with an
 * address. isSuccessCallback says whether an address is a success return.
 * classifyPaymentNavigation chooses load, succeed, handOff or drop for a URL. Each row pairs an
 * address with the answer it must get, and a failing row prints its address. Together the rows fix
 * that matching ignores case and looks only at the path and query, never the host or fragment.
 * Percent-encoded separators stay literal text.
 */
#include "pages/payment/payment_navigation.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

// One row: an address as UTF-8 text and whether it must count as a success return.
struct ReturnCase {
    const char* address;
    bool success;
};

// A path containing pay or payment followed by /return or /notify, in any case, counts as success.
// So does trade_status=TRADE_SUCCESS or resultStatus=9000 in the query. For example,
// /payment/returned matches because it contains /payment/return, while /paymentreturn lacks the
// slash and fails.
TEST(PaymentNavigation, SuccessReturnsAreRecognisedByPathOrQueryInAnyCase) {
    const ReturnCase cases[] = {
        {"https://panel.example.com/pay/return?x=1", true},
        {"https://panel.example.com/payment/return", true},
        {"https://panel.example.com/payment/notify?id=3", true},
        {"https://panel.example.com/pay/notify", true},
        {"https://panel.example.com/api/PAY/RETURN/epay", true},
        {"http://panel.example.com/Payment/Return", true},
        {"https://shop.example.com/done?TRADE_STATUS=TRADE_SUCCESS", true},
        {"https://shop.example.com/done?out_trade_no=9&trade_status=trade_success", true},
        {"https://shop.example.com/alipay?resultStatus=9000&memo=", true},
        {"https://shop.example.com/payment/returned", true},  // contains the return path
        {"https://shop.example.com/done?trade_status=WAIT_BUYER_PAY", false},
        {"https://shop.example.com/alipay?resultStatus=6001", false},
        {"https://shop.example.com/paymentreturn", false},
        {"https://shop.example.com/pay/cancel?out_trade_no=9", false},
        {"https://shop.example.com/payment/cancel?out_trade_no=9", false},
        // Neither the host nor the fragment is the path or the query.
        {"https://pay.return.example.com/", false},
        {"https://shop.example.com/#/pay/return", false},
        {"https://shop.example.com/#trade_status=trade_success", false},
        // An encoded separator is not a separator.
        {"https://shop.example.com/pay%2Freturn", false},
        {"https://shop.example.com/done?trade_status%3Dtrade_success", false},
        {"https://[::1", false},
        {"", false},
    };
    // The address goes in as a string, so the malformed and empty rows test parsing inside
    // isSuccessCallback itself.
    for (const ReturnCase& c : cases) {
        EXPECT_EQ(isSuccessCallback(QString::fromUtf8(c.address)), c.success) << c.address;
    }
}

// One row: an address and the step classifyPaymentNavigation must return for it.
struct NavigationCase {
    const char* address;
    PaymentNavigation step;
};

TEST(PaymentNavigation, OnlyWebPagesLoadAndOnlyPaymentAppsLeave) {
    const NavigationCase cases[] = {
        {"https://pay.example.com/pay/abc", PaymentNavigation::load},
        {"HTTP://pay.example.com/cashier", PaymentNavigation::load},
        {"https://pay.example.com/pay/return?x=1", PaymentNavigation::succeed},
        {"alipays://platformapi/startapp?saId=10000007", PaymentNavigation::handOff},
        {"ALIPAYS://platformapi/startapp", PaymentNavigation::handOff},
        {"alipay://pay?order=1", PaymentNavigation::handOff},
        {"weixin://wap/pay?prepayid=1", PaymentNavigation::handOff},
        {"WeChat://pay", PaymentNavigation::handOff},
        // A payment app's scheme on a return path is still the app's.
        {"alipays://x/pay/return", PaymentNavigation::handOff},
        {"alipays-evil://pay", PaymentNavigation::drop},
        {"intent://pay#Intent;scheme=alipays;end", PaymentNavigation::drop},
        {"javascript:alert(1)", PaymentNavigation::drop},
        {"file:///etc/passwd", PaymentNavigation::drop},
        {"data:text/html,<b>x</b>", PaymentNavigation::drop},
        {"about:blank", PaymentNavigation::drop},
        {"ftp://pay.example.com/", PaymentNavigation::drop},
        {"steam://run/1", PaymentNavigation::drop},
        {"https:///no-host", PaymentNavigation::drop},
        {"", PaymentNavigation::drop},
    };
    // Unlike the first table, these rows are parsed into a QUrl before the call.
    for (const NavigationCase& c : cases) {
        EXPECT_EQ(classifyPaymentNavigation(QUrl(QString::fromUtf8(c.address))), c.step)
            << c.address;
    }
}

}  // namespace
}  // namespace veyra
