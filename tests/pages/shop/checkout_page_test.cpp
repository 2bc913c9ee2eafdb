/*
 * Drives CheckoutPage from the confirm step through payment to the result, against the ShopUiTest
 * fixture's container, with faults injected on endpoints to reach failure paths. openCheckout
 * shows a page for a named plan and period. toPayment presses next and waits for the payment step.
 * payWith presses a method button found by its text and waits until paying ends. Checks read the
 * page's titles, text lists, toasts and the wallet balance before and after.
 */
#include <QAbstractButton>

#include "components/button.h"
#include "components/text_field.h"
#include "pages/checkout/checkout_page.h"
#include "shop_fixture.h"
#include "support/accessibility.h"
#include "support/payment_sheet_closer.h"

namespace veyra::shop_test {
namespace {

// Bytes in one GiB, 2 to the power 30.
constexpr qint64 kOneGiB = qint64{1} << 30;

class CheckoutTest : public ShopUiTest {
protected:
    CheckoutPage* openCheckout(const QString& name, SubscriptionPeriod period) {
        return show(new CheckoutPage(*m_container, planNamed(name), period));
    }

    void toPayment(CheckoutPage* page) {
        click(page->nextButton());
        // Waits up to 20 s, because moving to the payment step is asynchronous.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return page->step() == CheckoutPage::Step::payment; }, 20000));
    }

    // Presses the method named name and waits until the page is no longer paying.
    void payWith(CheckoutPage* page, const QString& name) {
        for (QAbstractButton* button : page->methodButtons()) {
            if (button->text() == name) {
                click(button);
                ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isPaying(); }, 20000));
                return;
            }
        }
        // Reached only when no method button has that exact text, so a renamed method fails here
        // instead of hanging.
        FAIL() << "no method " << name.toStdString();
    }
};

// Zero and half a GiB both print the unlimited text. From 1024 GiB the text switches to TB with
// two decimals, so 1536 GiB gives 1.50 TB, while 1023 GiB stays in GB.
TEST(CheckoutText, TrafficInGigabytesAndTerabytes) {
    const QList<QPair<qint64, QString>> cases = {
        {0, QStringLiteral("不限")},
        {kOneGiB / 2, QStringLiteral("不限")},
        {300 * kOneGiB, QStringLiteral("300 GB")},
        {1023 * kOneGiB, QStringLiteral("1023 GB")},
        {1536 * kOneGiB, QStringLiteral("1.50 TB")},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(checkoutTrafficText(bytes), text) << bytes;
    }
}

// The coupon is verified on the confirm step. The full price of 7000 fen minus a 300 fen saving
// gives 6700, and exactly that amount must leave the wallet.
TEST_F(CheckoutTest, TheWalletPathGoesStraightToSuccessAndChargesTheCouponPrice) {
    CheckoutPage* page = openCheckout(QStringLiteral("标准套餐"), SubscriptionPeriod::quarterly);
    const qint64 before = balanceNow();
    EXPECT_EQ(page->title(), QStringLiteral("确认订单"));
    EXPECT_EQ(page->confirmTexts().mid(0, 3),
              (QStringList{QStringLiteral("标准套餐"), QStringLiteral("季付  原价 ¥70.00"),
                           QStringLiteral("流量：300 GB")}));
    // An empty result means no control on the page lacks an accessible name.
    EXPECT_EQ(unnamedControls(page), "");
    page->couponField()->setText(QStringLiteral("WELCOME"));
    click(page->verifyButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->acceptedCoupon().has_value(); }, 20000));
    EXPECT_TRUE(page->confirmTexts().contains(QStringLiteral("优惠已应用：节省 ¥3.00")));
    EXPECT_TRUE(page->confirmTexts().contains(QStringLiteral("¥67.00")));

    toPayment(page);
    EXPECT_EQ(page->title(), QStringLiteral("选择支付方式"));
    EXPECT_EQ(page->paymentTexts(), (QStringList{QStringLiteral("订单号：201:quarterly"),
                                                 QStringLiteral("应付：¥67.00")}));
    payWith(page, QStringLiteral("余额支付"));
    EXPECT_EQ(page->step(), CheckoutPage::Step::result);
    EXPECT_EQ(page->title(), QStringLiteral("支付结果"));
    EXPECT_EQ(page->resultText(), QStringLiteral("支付成功！"));
    EXPECT_EQ(balanceNow(), before - 6700);
    EXPECT_EQ(unnamedControls(page), "");
}

TEST_F(CheckoutTest, AnAnswerWithoutAPageIsCheckedAndARefusalIsNotASuccess) {
    CheckoutPage* page = openCheckout(QStringLiteral("基础套餐"), SubscriptionPeriod::monthly);
    toPayment(page);
    // The purchase answers with ret 1 and a message but no page, so the page must stay on payment
    // and show that message as a toast.
    setFault(QStringLiteral("/api/v1/bob/payment/purchase"),
             answering(Json{{"ret", 1}, {"msg", "通道维护中，请稍后再试"}}));
    payWith(page, QStringLiteral("微信支付"));
    EXPECT_EQ(page->step(), CheckoutPage::Step::payment);
    EXPECT_EQ(page->resultText(), QString());
    ASSERT_NE(lastToast(page), nullptr);
    EXPECT_EQ(lastToast(page)->message(), QStringLiteral("通道维护中，请稍后再试"));

    // A web page that was closed unpaid leaves the order pending and says where to look.
    setFault(QStringLiteral("/api/v1/bob/payment/purchase"), {});
    // Counts the payment pages closed while it lives; this attempt is expected to produce exactly
    // one.
    test::PaymentSheetCloser closer;
    payWith(page, QStringLiteral("微信支付"));
    EXPECT_EQ(closer.closed(), 1) << "the demo's payment page was shown";
    EXPECT_EQ(page->step(), CheckoutPage::Step::payment);
    ASSERT_NE(lastToast(page), nullptr);
    EXPECT_EQ(lastToast(page)->message(), QStringLiteral("支付未完成，可稍后在订单页面查看"));
}

TEST_F(CheckoutTest, AFailedOrderStaysOnConfirmAndAFreeCouponCostsNothing) {
    CheckoutPage* page = openCheckout(QStringLiteral("高级套餐"), SubscriptionPeriod::monthly);
    // Failing getconfig makes the order step fail, so next leaves the page on confirm with an
    // error toast.
    setFault(QStringLiteral("/api/v1/getconfig"), SessionTest::unavailable());
    click(page->nextButton());
    // Waits for next to stop being busy rather than for a step change, because no change comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->nextButton()->isBusy(); }, 20000));
    EXPECT_EQ(page->step(), CheckoutPage::Step::confirm);
    ASSERT_NE(lastToast(page), nullptr);
    EXPECT_EQ(lastToast(page)->kind(), ToastKind::error);

    setFault(QStringLiteral("/api/v1/getconfig"), {});
    const qint64 before = balanceNow();
    page->couponField()->setText(QStringLiteral("BIGGIFT"));
    click(page->verifyButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->acceptedCoupon().has_value(); }, 20000));
    // This coupon brings the final price to 0, and paying 0 from the wallet must leave the balance
    // unchanged.
    EXPECT_EQ(page->finalPrice(), 0);
    toPayment(page);
    payWith(page, QStringLiteral("余额支付"));
    EXPECT_EQ(page->resultText(), QStringLiteral("支付成功！"));
    EXPECT_EQ(balanceNow(), before);
}

}  // namespace
}  // namespace veyra::shop_test
