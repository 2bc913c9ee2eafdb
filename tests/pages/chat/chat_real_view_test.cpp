/*
 * Runs the chat in the real web engine view, loaded from the plugin module, against the demo
 * backend's chat loader. The fixture rebuilds the container so that its web views come from a
 * ConfiguredWebViewFactory. That factory wraps the shared module loader and trusts the backend's
 * CA certificate. Helpers reach the QWebEnginePage under the chat on top and run JavaScript in it,
 * polling up to kPageLimit. The tests read the facts drawn in the demo chat box, click links and
 * check the opener, and save light and dark screenshots.
 */
#include "chat_fixture.h"

#include "platform/gui/web_view_module_loader.h"
#include "platform/web_view.h"

#include <QDir>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace veyra::chat_test {
namespace {

// The engine starts slowly on a loaded machine: generous limits, never timing assertions.
constexpr std::chrono::milliseconds kPageLimit{60000};

// A function-local static: the loader is built on first use and shared by every test in the
// process.
WebViewFactory& moduleLoader() {
    static WebViewModuleLoader shared(QStringLiteral(VEYRA_BIN_DIR "/../lib/veyra/plugins"));
    return shared;
}

// Lets the configured factory hold a shared_ptr while the static loader stays owned by
// moduleLoader; each create just delegates.
class NonOwningFactory : public WebViewFactory {
public:
    std::unique_ptr<WebView> create(QWidget* parent) override {
        return moduleLoader().create(parent);
    }
};

// Writes into docs/screenshots when VEYRA_WRITE_SCREENSHOTS is set, else into a scratch folder.
QString screenshotDir(const QTemporaryDir& scratch) {
    // Only the presence of the variable matters; its value is not read.
    if (qEnvironmentVariableIsSet("VEYRA_WRITE_SCREENSHOTS")) {
        return QStringLiteral(VEYRA_SOURCE_DIR "/docs/screenshots");
    }
    return scratch.path();
}

// The chat in the real web view over the demo backend's chat loader, trusting the backend's CA
// as startup makes it.
class RealChatTest : public ChatUiTest {
protected:
    void SetUp() override {
        ChatUiTest::SetUp();
        // The base container is dropped first, and a new one is made only after webViews is
        // replaced, so the new container gets the real-view factory.
        m_container.reset();
        m_platform.platform.webViews = std::make_shared<ConfiguredWebViewFactory>(
            std::make_shared<NonOwningFactory>(), QList<QSslCertificate>{backend().caCertificate()},
            m_platform.urlOpener);
        m_container = makeContainer([] { return std::make_unique<RecordingTunnel>(); });
        m_container->announcementDismissedProvider().set(true);
    }

    QWebEnginePage* enginePage() const {
        auto* page = chatOnTop(m_navigator->stack());
        if (page == nullptr || page->webView() == nullptr) {
            return nullptr;
        }
        // The cast yields null if the module's widget is not a QWebEngineView, and then no page is
        // returned.
        auto* view = qobject_cast<QWebEngineView*>(page->webView()->widget());
        return view ? view->page() : nullptr;
    }

    // What the script gives back, once it has answered.
    QString evaluate(const QString& script) {
        QWebEnginePage* page = enginePage();
        if (page == nullptr) {
            return {};
        }
        // The answer sits in a shared_ptr so a callback arriving after evaluate has given up still
        // writes to live storage.
        auto answer = std::make_shared<std::optional<QString>>();
        page->runJavaScript(script,
                            [answer](const QVariant& value) { *answer = value.toString(); });
        (void)eventually([&] { return answer->has_value(); }, kPageLimit);
        return answer->value_or(QString());
    }

    // The demo chat box's facts as "key|value" lines, once the box is there.
    QString shownFacts() {
        QString facts;
        (void)eventually(
            [&] {
                // The script returns '' until #demo-chat exists; after that it returns rows joined
                // by newlines, with cells joined by '|'. The loop retries until the result is
                // non-empty.
                facts = evaluate(
                    u"(function(){var b=document.getElementById('demo-chat');if(!b)return '';"
                    u"return Array.from(b.querySelectorAll('tr')).map(function(r){return "
                    u"Array.from(r.children).map(function(c){return c.textContent}).join('|')})"
                    u".join('\\n');})()"_s);
                return !facts.isEmpty();
            },
            kPageLimit);
        return facts;
    }
};

TEST_F(RealChatTest, TheLoaderShowsTheAccountAndAPlanNameWithScriptCharactersIntact) {
    showShell();
    const AuthState state = *m_container->authNotifierProvider().value();
    // The plan name carries quotes, a backslash, a newline, U+2028 and a closing script tag with
    // markup, all of which must come out as literal text.
    const QString plan = u"Pro \"引号\" \\ 行\n二\u2028</script><b>粗</b>"_s;
    // The page is opened directly rather than by tap, so the test chooses the plan name.
    ASSERT_NE(CustomerServicePage::open(m_navigator->shell(), *m_container, state.user,
                                        state.subscribe, plan),
              nullptr);
    const QString facts = shownFacts();
    EXPECT_TRUE(facts.contains(u"Plan|"_s + plan)) << facts.toStdString();
    EXPECT_TRUE(facts.contains(u"Money|"_s)) << facts.toStdString();
    EXPECT_TRUE(facts.contains(u" Linux2.3.4"_s)) << facts.toStdString();
    const QString nickname = state.user->email().section(u'@', 0, 0);
    EXPECT_TRUE(eventually([&] {
        return evaluate(u"document.getElementById('demo-chat').textContent"_s).contains(nickname);
    }));
    EXPECT_TRUE(
        eventually([&] { return chatOnTop(m_navigator->stack())->progress() == 1.0; }, kPageLimit));
}

TEST_F(RealChatTest, LinksInTheChatGoToTheSystemOpenerAndThePageStays) {
    showShell();
    tap(bubble());
    ASSERT_FALSE(shownFacts().isEmpty());
    const QString origin = QUrl(BuildSettings::current().chatLoaderUrl)
                               .adjusted(QUrl::RemovePath | QUrl::RemoveQuery)
                               .toString();
    const struct {
        const char* id;
        QString expected;
    } links[] = {
        {"demo-link-web", origin + u"/docs"_s},
        {"demo-link-mail", u"mailto:support@example.com"_s},
    };
    // Each link click must add exactly one entry to the opener, which this count tracks.
    int opened = 0;
    for (const auto& link : links) {
        evaluate(u"document.getElementById('%1').click(); 'ok'"_s.arg(QLatin1String(link.id)));
        ++opened;
        ASSERT_TRUE(eventually([&] { return opener().opened().size() == opened; }, kPageLimit))
            << link.id;
        EXPECT_EQ(opener().opened().constLast(), QUrl(link.expected)) << link.id;
    }
    // A link for a new window, clicked as a user clicks it.
    auto* view =
        qobject_cast<QWebEngineView*>(chatOnTop(m_navigator->stack())->webView()->widget());
    // The link's centre in page coordinates is used as widget coordinates for a real mouse click.
    const QStringList box =
        evaluate(
            u"(function(){var r=document.getElementById('demo-link-blank')"
            u".getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2].join(',');})()"_s)
            .split(u',');
    ASSERT_EQ(box.size(), 2);
    const QPoint at(int(box[0].toDouble()), int(box[1].toDouble()));
    // The click goes to the focus proxy when the view has one, the widget that receives its input.
    QWidget* target = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    ASSERT_TRUE(eventually([&] { return opener().opened().size() == opened + 1; }, kPageLimit));
    EXPECT_EQ(opener().opened().constLast(), QUrl(origin + u"/docs?from=chat-new-window"_s));
    // After a short pause the facts must still be readable, showing the chat page was not
    // replaced.
    QTest::qWait(500);
    EXPECT_FALSE(shownFacts().isEmpty()) << "the chat page is still the one shown";
}

class ChatScreenshots : public RealChatTest {
protected:
    // The temporary folder is removed with the fixture unless the screenshots go to docs instead.
    QTemporaryDir m_scratch;
};

TEST_F(ChatScreenshots, TheShellWithTheBubbleAndTheChatPageInLightAndDark) {
    const QDir dir(screenshotDir(m_scratch));
    showShell();
    // Background filling makes the grabbed image include the window's background.
    m_window->setAutoFillBackground(true);
    const struct {
        ThemeMode mode;
        const char* shell;
        const char* chat;
    } shots[] = {{ThemeMode::light, "chat_bubble_light.png", "chat_page_light.png"},
                 {ThemeMode::dark, "chat_bubble_dark.png", "chat_page_dark.png"}};
    for (const auto& shot : shots) {
        // The theme is applied to the whole application, and the wait lets widgets repaint before
        // the grab.
        Theme::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()), shot.mode);
        QTest::qWait(500);
        EXPECT_TRUE(m_window->grab().toImage().save(dir.filePath(QLatin1String(shot.shell))));
        tap(bubble());
        ASSERT_FALSE(shownFacts().isEmpty());
        ASSERT_TRUE(eventually([&] { return chatOnTop(m_navigator->stack())->progress() == 1.0; },
                               kPageLimit));
        // The engine paints a moment after the load ends.
        QTest::qWait(1500);
        const QImage image = m_window->grab().toImage();
        // The grab must match the fixture's 960×680 window.
        EXPECT_EQ(image.size(), QSize(960, 680));
        EXPECT_TRUE(image.save(dir.filePath(QLatin1String(shot.chat))));
        // The chat is closed before the next theme so that the next tap opens a fresh chat from
        // the shell.
        chatOnTop(m_navigator->stack())->closeButton()->click();
        ASSERT_EQ(m_navigator->stack()->top(), m_navigator->shell());
    }
}

}  // namespace
}  // namespace veyra::chat_test
