/*
 * Runs the payment sheet over the real web engine and the demo backend's payment page. The tests
 * act inside the page through script and read the order's status back from the backend. Each test
 * opens through openAndWaitForThePage, which waits for the page's title and full progress. It then
 * triggers one ending: paying in the page, paying from outside, closing, racing several closes, or
 * following the app and cancel links. Waits use the long kPageLimit, and a short pause after
 * resumption confirms the awaiting code went on only once.
 */
#include "real_payment_fixture.h"

#include <QKeyEvent>
#include <QToolButton>

namespace veyra {
namespace {

// Paying in the page reaches the success return and ends the sheet without any close by the user;
// the backend then reports the order paid.
TEST_F(RealPaymentPageTest, PressingPayClosesTheSheetByItselfWithTrue) {
    const auto run = openAndWaitForThePage();
    EXPECT_FALSE(m_sheet->isWaiting());

    runScript(u"document.getElementById('pay').click();"_s);

    ASSERT_TRUE(eventually([&] { return run->resumed > 0; }, kPageLimit));
    EXPECT_EQ(run->paid, true);
    EXPECT_EQ(status(), OrderStatus::paid);
    // Any second resumption would land within this pause.
    QTest::qWait(100);
    EXPECT_EQ(run->resumed, 1);
}

TEST_F(RealPaymentPageTest, APaymentAtTheDeskBringsThePageBackThroughItsIntermediatePage) {
    const auto run = openAndWaitForThePage();

    // As a phone app would: the order is paid elsewhere and the page notices.
    HttpRequest pay;
    // A JSON POST to the order's complete path pays it without touching the page; the page then
    // has to notice and reach the return by itself.
    pay.method = "POST";
    pay.url = QUrl(m_address + u"/complete"_s);
    pay.headers = {{"Accept", "application/json"}};
    await(m_adapter->subscriptionClient().send(std::move(pay)));

    ASSERT_TRUE(eventually([&] { return run->resumed > 0; }, kPageLimit));
    EXPECT_EQ(run->paid, true);
}

TEST_F(RealPaymentPageTest, ClosingBeforePayingYieldsFalseAndLeavesTheOrderPending) {
    const auto run = openAndWaitForThePage();

    m_sheet->closeButton()->click();

    ASSERT_TRUE(eventually([&] { return run->resumed > 0; }, kPageLimit));
    EXPECT_EQ(run->paid, false);
    EXPECT_EQ(status(), OrderStatus::pending);
}

TEST_F(RealPaymentPageTest, ReturnCloseAndEscapeAtOnceResumeExactlyOnce) {
    const auto run = openAndWaitForThePage();

    runScript(u"document.getElementById('pay').click();"_s);
    // The sheet may already be deleted once the return is seen, so close and Escape are sent only
    // while it still exists.
    ASSERT_TRUE(eventually([&] { return !m_sheet || m_sheet->succeeded(); }, kPageLimit));
    if (m_sheet) {
        m_sheet->closeButton()->click();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(m_sheet, &escape);
    }

    ASSERT_TRUE(eventually([&] { return run->resumed > 0; }, kPageLimit));
    QTest::qWait(200);
    EXPECT_EQ(run->resumed, 1);
    EXPECT_EQ(run->paid, true);
}

TEST_F(RealPaymentPageTest, ThePaymentAppLinkGoesToTheDesktopAndTheCancelLinkIsNoSuccess) {
    const auto run = openAndWaitForThePage();

    // The app link goes out through the recording opener. The cancel link then changes the view's
    // accessible name without resuming or closing the sheet.
    runScript(u"document.getElementById('app').click();"_s);
    ASSERT_TRUE(eventually([&] { return !m_opener->opened().isEmpty(); }, kPageLimit));
    EXPECT_EQ(m_opener->opened().constFirst().scheme(), u"alipays"_s);

    runScript(u"document.getElementById('cancel').click();"_s);
    ASSERT_TRUE(eventually(
        [&] { return m_sheet->webView()->widget()->accessibleName() == u"支付未完成"_s; },
        kPageLimit));
    EXPECT_EQ(run->resumed, 0);
    EXPECT_FALSE(m_sheet->isClosing());
    m_sheet->closeButton()->click();
    ASSERT_TRUE(eventually([&] { return run->resumed > 0; }, kPageLimit));
    EXPECT_EQ(run->paid, false);
}

}  // namespace
}  // namespace veyra
