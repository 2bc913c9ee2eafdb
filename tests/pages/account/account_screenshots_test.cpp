/*
 * Renders each account page into a 960x680 window in the light theme and then the dark theme, and
 * saves a PNG of each. Pages are built over the demo session, waited on until their data is shown,
 * grabbed, and then deleted before the next theme is applied. The images go into the docs folder
 * only when an environment variable asks for it; otherwise they go into a temporary directory that
 * is removed with the test.
 */
#include <QDir>
#include <QScrollArea>
#include <QTemporaryDir>

#include "account_fixture.h"
#include "components/state_view.h"
#include "components/text_field.h"
#include "pages/account/backpack_page.h"
#include "pages/account/order_card.h"
#include "pages/account/order_detail_page.h"
#include "pages/account/order_page.h"
#include "pages/account/topup_page.h"
#include "panel/adapters/panel_adapter.h"
#include "support/coro_test.h"

namespace veyra::account_test {
namespace {

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS is set, else into a scratch folder,
// so an ordinary test run leaves the tree alone.
QString screenshotDir(const QTemporaryDir& scratch) {
    // Only whether the variable is set matters, not its value.
    if (qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")) {
        return QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots");
    }
    return scratch.path();
}

// The fixture's TearDown resets the theme to light, so a dark pass does not outlive the test.
class AccountScreenshots : public AccountUiTest {
protected:
    void SetUp() override {
        AccountUiTest::SetUp();
        m_dir = QDir(screenshotDir(m_scratch));
    }

    // Waits 300 ms so pending paint and animation events run before the window is grabbed.
    void saveWindow(const QString& name) {
        QTest::qWait(300);
        const QImage image = m_window->grab().toImage();
        // The image must match the fixture's window size exactly, so every screenshot has the same
        // dimensions.
        EXPECT_EQ(image.size(), QSize(960, 680));
        EXPECT_TRUE(image.save(m_dir.filePath(name))) << name.toStdString();
    }

    // Each page in light, then in dark.
    template <class Make>
    void saveBothThemes(const QString& name, Make make) {
        // Applies the theme before building the page, so the page is created under that mode.
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
            Theme::apply(*app, mode);
            QWidget* page = make();
            saveWindow(name + (mode == ThemeMode::light ? QStringLiteral("_light.png")
                                                        : QStringLiteral("_dark.png")));
            // Deletes the page after each theme so the next pass builds a fresh one into the empty
            // window.
            delete page;
        }
    }

    // The scratch directory lives as long as the fixture and is removed with it.
    QTemporaryDir m_scratch;
    QDir m_dir;
};

TEST_F(AccountScreenshots, OrdersReceiptTopupAndBackpack) {
    saveBothThemes(QStringLiteral("account_orders"), [&] {
        auto* page = show(new OrderPage(*m_container));
        EXPECT_TRUE(
            eventually([&] { return page->stateView()->state() == StateView::State::content; }));
        return page;
    });
    // The receipt needs a real order, so the first one the panel returns is fetched here.
    const QList<Order> orders = await(m_container->panelAdapterProvider()->getOrders());
    ASSERT_FALSE(orders.isEmpty());
    saveBothThemes(QStringLiteral("account_receipt"),
                   [&] { return show(new OrderDetailPage(*m_container, orders.front())); });
    saveBothThemes(QStringLiteral("account_topup"), [&] {
        auto* page = show(new TopupPage(*m_container));
        // Switches to a custom amount and types 50, so the shot shows a filled field.
        page->chooseCustom();
        page->customField()->setText(QStringLiteral("50"));
        return page;
    });
    saveBothThemes(QStringLiteral("account_backpack"), [&] {
        auto* page = show(new BackpackPage(*m_container));
        EXPECT_TRUE(eventually([&] { return page->face() == BackpackPage::Face::list; }));
        return page;
    });
}

}  // namespace
}  // namespace veyra::account_test
