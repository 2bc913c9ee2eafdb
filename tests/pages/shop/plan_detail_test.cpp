/*
 * UI tests for PlanDetailPage, where a plan's period is chosen, a coupon applied and a purchase
 * started through PayMethodSheet. openPlan shows the page for a named plan and counts its
 * closeRequested signals in m_closes, which the tests treat as the sign of a finished purchase.
 * applyCoupon types a code, presses verify and waits until the button is no longer busy. Purchases
 * are checked through the wallet balance, the panel adapter's order list, toasts, and
 * ConfirmDialogs found in the window by object name. Faults set on the purchase endpoints reach
 * the refusal paths.
 */
#include <QAbstractButton>
#include <QLineEdit>

#include "components/button.h"
#include "components/confirm_dialog.h"
#include "components/text_field.h"
#include "pages/checkout/pay_method_sheet.h"
#include "pages/shop/period_grid.h"
#include "pages/shop/plan_detail_page.h"
#include "shop_fixture.h"
#include "support/accessibility.h"
#include "support/payment_sheet_closer.h"

namespace veyra::shop_test {
namespace {

class PlanDetailTest : public ShopUiTest {
protected:
    PlanDetailPage* openPlan(const QString& name) {
        auto* page = show(new PlanDetailPage(*m_container, planNamed(name)));
        // Using page as the context ties the connection's lifetime to the page.
        QObject::connect(page, &PlanDetailPage::closeRequested, page, [this] { ++m_closes; });
        return page;
    }

    // Types the code, presses "验证" and waits for the answer.
    void applyCoupon(PlanDetailPage* page, const QString& code) {
        page->couponField()->setText(code);
        click(page->verifyButton());
        // Waits on busy rather than on acceptance, so refused codes also return here.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !page->verifyButton()->isBusy(); }, 20000));
    }

    int m_closes = 0;
};

TEST_F(PlanDetailTest, PeriodsShowTheirSavingsAndOnlyTheBestOfAnExactFourPercentIsMarked) {
    PlanDetailPage* page = openPlan(QStringLiteral("无限畅享"));
    EXPECT_EQ(page->selectedPeriod(), SubscriptionPeriod::monthly);
    const QList<PeriodCard*> cards = page->periodGrid()->cards();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[0]->perMonthText(), QString());
    EXPECT_EQ(cards[1]->perMonthText(), QStringLiteral("¥48.00/月  省4%"));
    EXPECT_EQ(cards[1]->badge(), QString());  // exactly 4 % is not more than 4
    EXPECT_EQ(cards[2]->perMonthText(), QStringLiteral("¥40.00/月  省20%"));
    EXPECT_EQ(cards[2]->badge(), QStringLiteral("最省"));
    // Monthly is selected first, so the monthly price is the one shown.
    EXPECT_EQ(page->finalPriceText(), QStringLiteral("¥50.00"));

    click(cards[2]);
    EXPECT_EQ(page->selectedPeriod(), SubscriptionPeriod::yearly);
    EXPECT_TRUE(cards[2]->isChecked());
    EXPECT_FALSE(cards[0]->isChecked());
    // Choosing the yearly card moves the check mark and the price to 480.00.
    EXPECT_EQ(page->finalPriceText(), QStringLiteral("¥480.00"));
    EXPECT_EQ(unnamedControls(page), "");
    // A screen reader toggles a card rather than clicking it: it chooses all the same.
    cards[1]->toggle();
    EXPECT_EQ(page->selectedPeriod(), SubscriptionPeriod::quarterly);
    EXPECT_FALSE(cards[2]->isChecked());
    EXPECT_EQ(page->finalPriceText(), QStringLiteral("¥144.00"));

    // Sold yearly only: that period is chosen and nothing is marked.
    PlanDetailPage* yearly = openPlan(QStringLiteral("🚀 极速年卡"));
    EXPECT_EQ(yearly->selectedPeriod(), SubscriptionPeriod::yearly);
    ASSERT_EQ(yearly->periodGrid()->cards().size(), 1);
    EXPECT_EQ(yearly->periodGrid()->cards()[0]->badge(), QString());
    // A yearly-only plan has no monthly price to save against, so its card shows the monthly rate
    // with no saving.
    EXPECT_EQ(yearly->periodGrid()->cards()[0]->perMonthText(), QStringLiteral("¥16.50/月"));
    EXPECT_TRUE(yearly->featureRows().contains(QStringLiteral("✓节点数量：30个")));
}

TEST_F(PlanDetailTest, ACouponLowersTheAmountDownToZeroAndARefusalKeepsTheAcceptedOne) {
    PlanDetailPage* page = openPlan(QStringLiteral("基础套餐"));
    EXPECT_EQ(page->struckPriceText(), QString());
    // Spaces around the code are trimmed before it is kept.
    applyCoupon(page, QStringLiteral("  veyra10 "));
    ASSERT_TRUE(page->acceptedCoupon());
    EXPECT_EQ(page->acceptedCoupon()->code(), QStringLiteral("veyra10"));
    ASSERT_NE(lastToast(page), nullptr);
    EXPECT_EQ(lastToast(page)->message(), QStringLiteral("优惠码有效"));
    // 15.00 minus the 10.00 coupon leaves 5.00, and the full price is shown struck through.
    EXPECT_EQ(page->finalPriceText(), QStringLiteral("¥5.00"));
    EXPECT_EQ(page->struckPriceText(), QStringLiteral("¥15.00"));
    EXPECT_EQ(page->couponNote(), QStringLiteral("已应用优惠码：节省 ¥10.00"));

    // A refused code gives an error toast and leaves the coupon accepted earlier in place.
    applyCoupon(page, QStringLiteral("NOPE"));
    ASSERT_NE(lastToast(page), nullptr);
    EXPECT_EQ(lastToast(page)->message(), QStringLiteral("优惠码无效或已过期"));
    EXPECT_EQ(lastToast(page)->kind(), ToastKind::error);
    EXPECT_EQ(page->acceptedCoupon()->code(), QStringLiteral("veyra10"));

    applyCoupon(page, QStringLiteral("BIGGIFT"));
    // This coupon takes the price down to 0, while the struck price still shows 15.00.
    EXPECT_EQ(page->finalPriceText(), QStringLiteral("¥0.00"));
    EXPECT_EQ(page->struckPriceText(), QStringLiteral("¥15.00"));
}

TEST_F(PlanDetailTest, BuyingFromTheWalletChargesExactlyTheAmountShown) {
    PlanDetailPage* page = openPlan(QStringLiteral("基础套餐"));
    const qint64 before = balanceNow();
    applyCoupon(page, QStringLiteral("VEYRA10"));
    click(page->buyButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->payMethodSheet() != nullptr; }, 20000));
    PayMethodSheet* sheet = page->payMethodSheet();
    // The sheet must show exactly the page's final price.
    EXPECT_EQ(sheet->amountText(), page->finalPriceText());
    QStringList names;
    for (const QAbstractButton* button : sheet->methodButtons()) {
        names.append(button->text());
    }
    ASSERT_EQ(names, (QStringList{QStringLiteral("余额支付"), QStringLiteral("支付宝"),
                                  QStringLiteral("微信支付")}));
    EXPECT_EQ(unnamedControls(sheet), "");

    const QString shown = sheet->amountText();
    EXPECT_EQ(shown, QStringLiteral("¥5.00"));
    // Index 0 is the wallet method, per the name list asserted above.
    click(sheet->methodButtons()[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_closes == 1; }, 20000));
    // The screen showed 5.00: 500 fen left the wallet, not the list price.
    EXPECT_EQ(balanceNow(), before - 500);
    // The sheet is closed after the purchase, possibly later than closeRequested, hence a separate
    // wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->payMethodSheet() == nullptr; }, 5000));
}

TEST_F(PlanDetailTest, CancellingTheChannelSendsNothingAndAnUnconfirmedPageSaysSo) {
    PlanDetailPage* page = openPlan(QStringLiteral("基础套餐"));
    const qint64 before = balanceNow();
    // Orders are counted first, so the cancel path can be shown to create no order.
    const qsizetype ordersBefore = await(m_container->panelAdapterProvider()->getOrders()).size();
    click(page->buyButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->payMethodSheet() != nullptr; }, 20000));
    PayMethodSheet* sheet = page->payMethodSheet();
    // Looked up by object name on each call, because a new dialog appears for each click.
    const auto channelDialog = [&] {
        return m_window->findChild<ConfirmDialog*>(QStringLiteral("ePayChannelDialog"));
    };
    const auto press = [&](const QString& text) {
        for (QPushButton* button : channelDialog()->findChildren<QPushButton*>()) {
            if (button->text() == text) {
                click(button);
                return;
            }
        }
        ADD_FAILURE() << "no " << text.toStdString();
    };

    click(sheet->methodButtons()[1]);  // 支付宝 is a gateway method: its channel is asked for
    ASSERT_TRUE(QTest::qWaitFor([&] { return channelDialog() != nullptr; }, 5000));
    EXPECT_EQ(channelDialog()->title(), QStringLiteral("支付宝 — 选择通道"));
    press(QStringLiteral("取消"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return channelDialog() == nullptr; }, 5000));
    // Cancelling leaves the sheet idle.
    EXPECT_FALSE(sheet->isPaying());
    EXPECT_EQ(await(m_container->panelAdapterProvider()->getOrders()).size(), ordersBefore);

    // On the second attempt the gateway channel is chosen. Its payment page is shown and closed
    // unpaid, so the sheet toasts that the payment is unfinished, nothing is charged and the page
    // stays open.
    test::PaymentSheetCloser closer;
    click(sheet->methodButtons()[1]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return channelDialog() != nullptr; }, 5000));
    press(QStringLiteral("支付宝"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            Toast* toast = lastToast(sheet);
            return toast && toast->message() == QStringLiteral("支付未完成，可稍后在订单页查看");
        },
        20000));
    EXPECT_EQ(closer.closed(), 1) << "the demo's payment page was shown";
    EXPECT_EQ(m_closes, 0);
    EXPECT_EQ(balanceNow(), before);
}

TEST_F(PlanDetailTest, AGatewayAnswerWithoutAPageIsNotASuccessUnlessTheOrderIsPaid) {
    PlanDetailPage* page = openPlan(QStringLiteral("基础套餐"));
    click(page->buyButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->payMethodSheet() != nullptr; }, 20000));
    PayMethodSheet* sheet = page->payMethodSheet();
    setFault(QStringLiteral("/api/v1/bob/payment/purchase"),
             answering(Json{{"ret", 1}, {"msg", "通道维护中，请稍后再试"}}));
    click(sheet->methodButtons()[2]);  // 微信支付: no channel question
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            Toast* toast = lastToast(sheet);
            return toast && toast->message() == QStringLiteral("通道维护中，请稍后再试");
        },
        20000));
    // A gateway answer without a page is an error toast, and the page is not closed.
    EXPECT_EQ(lastToast(sheet)->kind(), ToastKind::error);
    EXPECT_EQ(m_closes, 0);
    EXPECT_FALSE(sheet->isPaying());

    // A refused wallet purchase is a failure dialog, not a success.
    setFault(QStringLiteral("/api/v1/bob/payment/wallet"), SessionTest::unavailable());
    click(sheet->methodButtons()[0]);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_window->findChild<ConfirmDialog*>(QStringLiteral("paymentFailureDialog")); },
        20000));
    EXPECT_EQ(m_window->findChild<ConfirmDialog*>(QStringLiteral("paymentFailureDialog"))->title(),
              QStringLiteral("支付失败"));
    EXPECT_EQ(m_closes, 0);
}

}  // namespace
}  // namespace veyra::shop_test
