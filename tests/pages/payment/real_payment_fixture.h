#pragma once

#include "payment_fixture.h"

#include "net/http_client.h"
#include "panel/adapters/shop_catalogue.h"
#include "panel/adapters/vexl_adapter.h"
#include "platform/gui/web_view_module_loader.h"
#include "support/coro_test.h"
#include "support/session/session_fixture.h"

#include <QWebEnginePage>
#include <QWebEngineView>

namespace veyra {

using namespace Qt::StringLiterals;

// The engine starts slowly on a loaded machine: generous limits, never timing assertions.
constexpr std::chrono::milliseconds kPageLimit{60000};

inline WebViewFactory& moduleLoader() {
    static WebViewModuleLoader shared(QStringLiteral(VEYRA_BIN_DIR "/../lib/veyra/plugins"));
    return shared;
}

// The one module loader of the program, behind a factory that can be shared like startup's.
class NonOwningFactory : public WebViewFactory {
public:
    std::unique_ptr<WebView> create(QWidget* parent) override {
        return moduleLoader().create(parent);
    }
};

// The payment sheet with the real web view over the demo backend's payment pages, the web view
// trusting the backend's CA as startup makes it.
class RealPaymentPageTest : public SessionTest {
protected:
    void SetUp() override {
        m_window = std::make_unique<QWidget>();
        m_window->resize(720, 640);
        m_page = new QWidget(m_window.get());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        signInOnce();
        m_adapter = makeAdapter();
        await(m_adapter->getPlans());
        const PayResult page = await(m_adapter->checkout(m_reference, 1));
        ASSERT_EQ(page.resultType(), PayResult::paymentPage);
        m_address = page.message();
    }

    void TearDown() override {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::shared_ptr<SheetRun> openAndWaitForThePage() {
        auto run = std::make_shared<SheetRun>();
        runSheet(m_page, m_factory, QUrl(m_address), run);
        m_sheet = m_window->findChild<PaymentSheet*>();
        EXPECT_TRUE(m_sheet);
        EXPECT_TRUE(eventually(
            [&] {
                return m_sheet && m_sheet->webView()->widget()->accessibleName() == u"演示支付"_s &&
                       m_sheet->progress() == 1.0;
            },
            kPageLimit));
        return run;
    }

    // What a test does in the page as its user would: script in the real page.
    void runScript(const QString& script) const {
        auto* view = qobject_cast<QWebEngineView*>(m_sheet->webView()->widget());
        ASSERT_NE(view, nullptr);
        view->page()->runJavaScript(script);
    }

    OrderStatus status() const { return await(m_adapter->checkOrderStatus(m_reference)); }

    const QString m_reference = ShopCatalogue::orderReference(301, SubscriptionPeriod::monthly);
    std::unique_ptr<QWidget> m_window;
    QWidget* m_page = nullptr;
    QPointer<PaymentSheet> m_sheet;
    std::shared_ptr<VexlAdapter> m_adapter;
    QString m_address;
    std::shared_ptr<RecordingUrlOpener> m_opener = std::make_shared<RecordingUrlOpener>();
    ConfiguredWebViewFactory m_factory{
        std::make_shared<NonOwningFactory>(), {backend().caCertificate()}, m_opener};
};

}  // namespace veyra
