/*
 * Tests the web view that WebViewModuleLoader loads at run time. Each test creates a view under
 * the fixture's widget, attaches QSignalSpy objects to its loadFinished, loadFailed or
 * progressChanged signals, loads inline HTML under an https base URL, and polls with eventually()
 * for up to kPageLimit. Navigation-filter tests record every URL the filter is asked about, to
 * show that iframes, scripted navigations and window.open all pass through it. The certificate
 * test serves a page from a loopback HTTPS server signed by various test CAs and checks that only
 * a chain ending at a configured extra CA loads. The last two tests cover a missing module and the
 * environment override of the module directory.
 */
#include "core/error.h"
#include "platform/gui/web_view_module_loader.h"
#include "support/eventually.h"
#include "support/loopback_https_server.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gmock/gmock.h>

namespace veyra {
namespace {

using ::testing::Contains;
using ::testing::Not;

// Built from the VEYRA_BIN_DIR compile definition, so it points at the plugins directory of this
// build. It is shared by the fixture's loader and the environment test.
QString builtModuleDirectory() {
    return QStringLiteral(VEYRA_BIN_DIR "/../lib/veyra/plugins");
}

// The engine starts slowly on a loaded machine: generous limits, never timing assertions.
constexpr std::chrono::milliseconds kPageLimit{60000};

class WebViewTest : public ::testing::Test {
protected:
    // A function-local static: one loader serves every fixture test in the process. It is built on
    // first use and kept until exit, so the module is loaded only once.
    static WebViewModuleLoader& loader() {
        static WebViewModuleLoader shared(builtModuleDirectory());
        return shared;
    }
    // Parent for each view's widget; the first test checks that the view's widget is reparented to
    // it.
    QWidget m_screen;
};

TEST_F(WebViewTest, TheModuleLoadsAndAPageOfHtmlFinishes) {
    std::unique_ptr<WebView> view = loader().create(&m_screen);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->widget(), nullptr);
    EXPECT_EQ(view->widget()->parent(), &m_screen);
    QSignalSpy finished(view.get(), &WebView::loadFinished);
    QSignalSpy failed(view.get(), &WebView::loadFailed);
    QSignalSpy progress(view.get(), &WebView::progressChanged);

    view->setUserAgent(QStringLiteral("Veyra/1.0.0"));
    // The base URL gives the inline page an https origin. The body holds non-ASCII text, so the
    // page goes through UTF-8 handling.
    view->loadHtml(QStringLiteral("<html><body><p>支付</p></body></html>"),
                   QUrl(QStringLiteral("https://pay.example.com/")));

    ASSERT_TRUE(eventually([&] { return finished.count() >= 1; }, kPageLimit));
    EXPECT_EQ(failed.count(), 0);
    // At least one progress report must arrive on the way to a finished load.
    EXPECT_GE(progress.count(), 1);
    // Called once the page has finished; the test only requires that this returns normally.
    view->clearCache();
}

TEST_F(WebViewTest, TheFilterSeesEveryNavigationAndCanBlockOne) {
    std::unique_ptr<WebView> view = loader().create(&m_screen);
    QList<QUrl> asked;
    // Returning false blocks the navigation; only the return host is refused, so the opening page
    // itself still loads.
    view->setNavigationFilter([&asked](const QUrl& url) {
        asked.append(url);
        return url.host() != u"return.example.com";
    });
    QSignalSpy finished(view.get(), &WebView::loadFinished);
    QSignalSpy failed(view.get(), &WebView::loadFailed);
    const QUrl returnUrl(QStringLiteral("https://return.example.com/done?order=7"));

    // The 50 ms timer lets the first page load before the script navigates away; %1 is replaced by
    // the return URL.
    view->loadHtml(QStringLiteral("<html><body><script>"
                                  "setTimeout(function () { location.href = '%1'; }, 50);"
                                  "</script></body></html>")
                       .arg(returnUrl.toString()),
                   QUrl(QStringLiteral("https://pay.example.com/")));

    ASSERT_TRUE(eventually([&] { return asked.contains(returnUrl); }, kPageLimit));
    // The blocked page never loads, and its cancellation is no failure of the view.
    QTest::qWait(500);
    EXPECT_EQ(failed.count(), 0);
    // The first argument of each loadFinished emission is the URL; none of them may be the blocked
    // one.
    for (const QList<QVariant>& arguments : finished) {
        EXPECT_NE(arguments.at(0).toUrl(), returnUrl);
    }
}

TEST_F(WebViewTest, AddressesForOtherAppsReachTheFilterWithoutAClickAndFromAnyFrame) {
    std::unique_ptr<WebView> view = loader().create(&m_screen);
    QList<QUrl> asked;
    view->setNavigationFilter([&asked](const QUrl& url) {
        asked.append(url);
        // Allows http, https (both start with "http") and data: URLs only, so the two app-scheme
        // URLs are refused, but they must still be recorded.
        return url.scheme().startsWith(u"http") || url.scheme() == u"data";
    });
    const QUrl fromFrame(QStringLiteral("weixin://wap/pay?prepayid=1"));
    const QUrl fromScript(QStringLiteral("alipays://platformapi/startapp?saId=10000007"));

    view->loadHtml(QStringLiteral("<html><body><iframe src=\"%1\"></iframe><script>"
                                  "setTimeout(function () { location.href = '%2'; }, 50);"
                                  "</script></body></html>")
                       .arg(fromFrame.toString(), fromScript.toString()),
                   QUrl(QStringLiteral("https://pay.example.com/")));

    // Both URLs reaching the filter shows that iframe sources and script-driven navigations
    // without a user click are filtered.
    ASSERT_TRUE(eventually([&] { return asked.contains(fromFrame) && asked.contains(fromScript); },
                           kPageLimit));
}

TEST_F(WebViewTest, ANewWindowsAddressGoesThroughTheFilterAndLoadsHereOnlyWhenAllowed) {
    std::unique_ptr<WebView> view = loader().create(&m_screen);
    QList<QUrl> asked;
    view->setNavigationFilter([&asked](const QUrl& url) {
        asked.append(url);
        // Allowing pay.example.com keeps the opening page itself from being blocked.
        return url.scheme() == u"data" || url.host() == u"pay.example.com" ||
               url.host() == u"allowed.example.com";
    });
    const QUrl refused(QStringLiteral("https://refused.example.com/x"));
    const QUrl allowed(QStringLiteral("https://allowed.example.com/y"));

    // The two window.open calls are 350 ms apart, and only the second names the '_blank' target.
    view->loadHtml(QStringLiteral("<html><body><script>"
                                  "setTimeout(function () { window.open('%1'); }, 50);"
                                  "setTimeout(function () { window.open('%2', '_blank'); }, 400);"
                                  "</script></body></html>")
                       .arg(refused.toString(), allowed.toString()),
                   QUrl(QStringLiteral("https://pay.example.com/")));

    // Allowed: asked for the new window, then again as this page goes there itself.
    ASSERT_TRUE(eventually([&] { return asked.count(allowed) >= 2; }, kPageLimit));
    // A refused URL is asked about exactly once, for the window request, and never again as a
    // navigation of this page.
    EXPECT_EQ(asked.count(refused), 1) << "a refused window's address is not loaded here";
}

// serverCa selects which test CA signs the loopback server's certificate; extraCas is the list
// handed to the view as its trusted roots.
struct TrustCase {
    const char* name;
    const TestCa* serverCa;
    QList<QSslCertificate> extraCas;
    bool loads;
};

// Each case gets its own server and view, so trust settings and request counts never carry over
// between cases.
TEST_F(WebViewTest, APageLoadsOnlyWhenItsChainEndsAtAConfiguredCa) {
    const QSslCertificate trusted = TestCa::shared().caCertificate();
    const TrustCase cases[] = {
        {"signed by the configured CA", &TestCa::shared(), {trusted}, true},
        {"signed by another CA", &TestCa::untrusted(), {trusted}, false},
        {"the configured CA, for another host", &TestCa::misnamed(), {trusted}, false},
        {"no CA configured", &TestCa::shared(), {}, false},
        {"only another CA configured",
         &TestCa::shared(),
         {TestCa::untrusted().caCertificate()},
         false},
    };
    for (const TrustCase& c : cases) {
        SCOPED_TRACE(c.name);
        // TestCa::misnamed() is signed by the trusted CA but for a different host, which covers
        // hostname checking separately from chain checking.
        LoopbackHttpsServer server(*c.serverCa);
        server.route("GET", QStringLiteral("/pay"),
                     ScriptedResponse::text(200, "<html><body>pay</body></html>",
                                            "text/html; charset=utf-8"));
        std::unique_ptr<WebView> view = loader().create(&m_screen);
        view->setExtraCaCertificates(c.extraCas);
        QSignalSpy finished(view.get(), &WebView::loadFinished);
        QSignalSpy failed(view.get(), &WebView::loadFailed);

        view->load(server.url(QStringLiteral("/pay")));

        // Waits for either outcome; exactly one finished signal must then match the case's
        // expectation.
        ASSERT_TRUE(eventually([&] { return finished.count() + failed.count() > 0; }, kPageLimit));
        EXPECT_EQ(finished.count() == 1, c.loads);
        // A refused page is never asked for: the connection ends at the handshake.
        EXPECT_EQ(server.count(QStringLiteral("/pay")) > 0, c.loads);
    }
}

// The directory does not exist, so create() must throw AppError with the user-facing message; if
// it returns instead, ADD_FAILURE records it.
TEST(WebViewModuleLoader, AMissingModuleFailsWithTheUsersMessage) {
    WebViewModuleLoader loader(QStringLiteral("/nonexistent/plugins"));

    try {
        loader.create(nullptr);
        ADD_FAILURE() << "expected AppError";
    } catch (const AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("无法加载网页组件"));
    }
}

TEST(WebViewModuleLoader, TheEnvironmentCanPointAtTheModule) {
    qputenv("VEYRA_PLUGIN_DIR", builtModuleDirectory().toUtf8());
    // The variable is set only while the loader is built and is unset before the assertion, so a
    // failing check cannot leak it into other tests. Expected result: the directory plus
    // "/libveyra_webview.so".
    const QString path = WebViewModuleLoader().modulePath();
    qunsetenv("VEYRA_PLUGIN_DIR");

    EXPECT_EQ(path, builtModuleDirectory() + QStringLiteral("/libveyra_webview.so"));
}

}  // namespace
}  // namespace veyra
