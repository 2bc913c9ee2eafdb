/*
 * Renders three shop screens in both light and dark themes and saves each window grab as a PNG.
 * The files go under docs/screenshots only when the environment variable is set, and otherwise
 * into a temporary folder. The single test opens the signed-in shell on the shop tab and waits for
 * plans. For each theme it shoots the plan list, then a plan's detail with a verified coupon, then
 * the payment sheet. It then closes the detail so the next theme starts from the list again.
 */
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "components/button.h"
#include "components/page_stack.h"
#include "components/state_view.h"
#include "components/text_field.h"
#include "pages/checkout/pay_method_sheet.h"
#include "pages/root/default_router_pages.h"
#include "pages/shell/main_shell.h"
#include "pages/shell/shell_navigator.h"
#include "pages/shop/plan_detail_page.h"
#include "pages/shop/plan_page.h"
#include "shop_fixture.h"

namespace veyra::shop_test {
namespace {

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS is set, else into a scratch folder,
// so an ordinary test run leaves the tree alone.
QString screenshotDir(const QTemporaryDir& scratch) {
    if (qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")) {
        // VEYRA_SOURCE_DIR is pasted next to the literal suffix, so this path is fixed when the
        // test is built.
        return QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots");
    }
    return scratch.path();
}

TEST_F(ShopUiTest, RendersTheShopTheDetailWithACouponAndThePaymentMethodsInBothLooks) {
    // The scratch folder lives only as long as this test, so in an ordinary run the grabs are
    // removed when it returns.
    QTemporaryDir scratch;
    const QDir dir(screenshotDir(scratch));
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    ShellNavigator* navigator = makeSignedInPage(*m_container, m_window.get());
    navigator->setGeometry(m_window->rect());
    navigator->stack()->setTransitionDuration(0);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    navigator->shell()->setCurrentIndex(2);
    auto* shop = qobject_cast<PlanPage*>(navigator->shell()->page(2));
    ASSERT_NE(shop, nullptr);
    // Waits for content specifically, not merely the end of loading, since an error face would
    // then appear in every picture.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return shop->stateView()->state() == StateView::State::content; }, 20000));

    // Each look is built afresh, as a user who switched the theme would open the pages.
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        // The theme is applied to the whole application; the fixture's TearDown sets light back
        // afterwards.
        Theme::apply(*app, mode);
        const QString look =
            mode == ThemeMode::light ? QStringLiteral("_light.png") : QStringLiteral("_dark.png");
        const auto shoot = [&](const QString& name) {
            // Past every blend and notice, so the picture is the settled look.
            QTest::qWait(500);
            const QImage image = m_window->grab().toImage();
            // Every grab must match the fixture's 960x680 window, so all saved pictures share one
            // size.
            EXPECT_EQ(image.size(), QSize(960, 680));
            EXPECT_TRUE(image.save(dir.filePath(name + look))) << name.toStdString();
        };
        shoot(QStringLiteral("shop_plans"));

        // planNamed loads the plans through the container and fails the test if that name is
        // missing. openPlan pushes the detail directly over the shell.
        navigator->openPlan(planNamed(QStringLiteral("标准套餐")));
        auto* detail = qobject_cast<PlanDetailPage*>(navigator->stack()->top());
        ASSERT_NE(detail, nullptr);
        detail->couponField()->setText(QStringLiteral("VEYRA10"));
        click(detail->verifyButton());
        // The coupon is entered and verified through the button, and the test waits until the page
        // reports it accepted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return detail->acceptedCoupon().has_value(); }, 20000));
        // Toasts raised by the verification are dismissed so they do not cover the shot.
        for (Toast* toast : Toast::shownIn(detail)) {
            toast->dismiss();
        }
        detail->setFocus();
        QTest::qWait(100);  // the coupon note's row is laid out
        QScrollBar* scroll = detail->scrollArea()->verticalScrollBar();
        // Scrolling to the maximum brings the coupon note near the bottom into view.
        scroll->setValue(scroll->maximum());
        shoot(QStringLiteral("shop_plan_detail_coupon"));

        click(detail->buyButton());
        // The sheet appears only after an asynchronous step, so the test polls for it instead of
        // reading it right after the click.
        ASSERT_TRUE(QTest::qWaitFor([&] { return detail->payMethodSheet() != nullptr; }, 20000));
        shoot(QStringLiteral("shop_pay_methods"));
        navigator->close(detail);
        // The 300 ms wait lets the close settle before the next theme's first shot of the list.
        QTest::qWait(300);
    }
}

}  // namespace
}  // namespace veyra::shop_test
