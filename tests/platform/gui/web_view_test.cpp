#include "core/error.h"
#include "platform/gui/web_view_module_loader.h"
#include "support/eventually.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gmock/gmock.h>

namespace veyra {
namespace {

using ::testing::Contains;
using ::testing::Not;

QString builtModuleDirectory() {
    return QStringLiteral(VEYRA_BIN_DIR "/../lib/plugins");
}

// The engine starts slowly on a loaded machine: generous limits, never timing assertions.
constexpr std::chrono::milliseconds kPageLimit{60000};

class WebViewTest : public ::testing::Test {
protected:
    static WebViewModuleLoader& loader() {
        static WebViewModuleLoader shared(builtModuleDirectory());
        return shared;
    }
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
    view->loadHtml(QStringLiteral("<html><body><p>支付</p></body></html>"),
                   QUrl(QStringLiteral("https://pay.example.com/")));

    ASSERT_TRUE(eventually([&] { return finished.count() >= 1; }, kPageLimit));
    EXPECT_EQ(failed.count(), 0);
    EXPECT_GE(progress.count(), 1);
    view->clearCache();
}

TEST_F(WebViewTest, TheFilterSeesEveryNavigationAndCanBlockOne) {
    std::unique_ptr<WebView> view = loader().create(&m_screen);
    QList<QUrl> asked;
    view->setNavigationFilter([&asked](const QUrl& url) {
        asked.append(url);
        return url.host() != u"return.example.com";
    });
    QSignalSpy finished(view.get(), &WebView::loadFinished);
    QSignalSpy failed(view.get(), &WebView::loadFailed);
    const QUrl returnUrl(QStringLiteral("https://return.example.com/done?order=7"));

    view->loadHtml(QStringLiteral("<html><body><script>"
                                  "setTimeout(function () { location.href = '%1'; }, 50);"
                                  "</script></body></html>")
                       .arg(returnUrl.toString()),
                   QUrl(QStringLiteral("https://pay.example.com/")));

    ASSERT_TRUE(eventually([&] { return asked.contains(returnUrl); }, kPageLimit));
    // The blocked page never loads, and its cancellation is no failure of the view.
    QTest::qWait(500);
    EXPECT_EQ(failed.count(), 0);
    for (const QList<QVariant>& arguments : finished) {
        EXPECT_NE(arguments.at(0).toUrl(), returnUrl);
    }
}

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
    const QString path = WebViewModuleLoader().modulePath();
    qunsetenv("VEYRA_PLUGIN_DIR");

    EXPECT_EQ(path, builtModuleDirectory() + QStringLiteral("/libveyra_webview.so"));
}

}  // namespace
}  // namespace veyra
