/*
 * Sets up chat UI tests. SetUp signs in, points the tray at the test platform's icon, fixes the
 * package info, and makes in-memory web views produce plain named widgets behind
 * ConfiguredWebViewFactory. Only then does it build the app container over a recording tunnel and
 * create the window. showShell places the signed-in navigator in the window and waits until the
 * account and plans are ready. The helpers after it find the bubble, the chat page on a stack, and
 * the shown toasts, and tap the bubble.
 */
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

#include "components/page_stack.h"
#include "components/theme.h"
#include "components/toast.h"
#include "pages/chat/crisp_bubble.h"
#include "pages/chat/customer_service_page.h"
#include "pages/home/home_format.h"
#include "pages/root/default_router_pages.h"
#include "pages/shell/main_shell.h"
#include "pages/shell/shell_navigator.h"
#include "platform/configured_web_view_factory.h"
#include "providers/auth_notifier.h"
#include "services/tray/tray_service.h"
#include "support/eventually.h"
#include "support/recording_tunnel.h"
#include "support/session/session_fixture.h"

namespace veyra::chat_test {

using namespace Qt::StringLiterals;

// The demo account signed in over the demo backend, its shell in a shown 960x680 window, and web
// views set up as startup sets them up, over in-memory views. The package says version 2.3.4.
class ChatUiTest : public SessionTest {
protected:
    void SetUp() override {
        // The platform pieces below are all set before makeContainer runs, so the container is
        // built over the test's platform.
        signInOnce();
        TrayService::useTrayIcon(m_platform.trayIcon);
        m_platform.platform.packageInfo = std::make_shared<FixedPackageInfo>(
            PackageInfo{u"Veyra"_s, u"veyra"_s, u"2.3.4"_s, u"7"_s});
        // Each web view the in-memory factory makes is a bare widget carrying an accessible name,
        // so accessibility checks find it named.
        m_platform.webViews->setWidgetMaker([](QWidget* parent) {
            auto* page = new QWidget(parent);
            page->setAccessibleName(u"网页"_s);
            return page;
        });
        // The configured factory wraps the in-memory one with no extra CA certificates and with
        // the recording URL opener.
        m_platform.platform.webViews = std::make_shared<ConfiguredWebViewFactory>(
            m_platform.webViews, QList<QSslCertificate>{}, m_platform.urlOpener);
        m_container = makeContainer([] { return std::make_unique<RecordingTunnel>(); });
        // The announcement is marked dismissed before any page is built.
        m_container->announcementDismissedProvider().set(true);
        m_window = std::make_unique<QWidget>();
        m_window->resize(960, 680);
    }

    void TearDown() override {
        // The window goes first, taking the navigator and shell with it; posted deferred deletes
        // are then run before the container is released, and the theme is reset to light for the
        // next test.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_container.reset();
        Theme::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()), ThemeMode::light);
    }

    // The signed-in shell, shown, with the account and the shop's plans loaded.
    ShellNavigator* showShell() {
        // The navigator is parented to the window and filled to its rect; a zero transition makes
        // stack pushes finish at once.
        m_navigator = makeSignedInPage(*m_container, m_window.get());
        m_navigator->setGeometry(m_window->rect());
        m_navigator->stack()->setTransitionDuration(0);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        // Showing is not enough; the wait ends only once the session is signed in and the plans
        // have loaded.
        EXPECT_TRUE(eventually([&] {
            return m_container->authNotifierProvider().isSignedIn() &&
                   m_container->plansProvider().value().has_value();
        }));
        return m_navigator;
    }

    // The first CrispBubble under the shell, or null when the shell has none.
    CrispBubble* bubble() const { return m_navigator->shell()->findChild<CrispBubble*>(); }

    CustomerServicePage* chatOnTop(PageStack* stack) const {
        // qobject_cast gives null when the top page is not the chat page.
        return qobject_cast<CustomerServicePage*>(stack->top());
    }

    QStringList notices() const {
        QStringList texts;
        // Reads the toasts shown in this test's window, in the order Toast::shownIn returns them.
        for (Toast* toast : Toast::shownIn(m_window.get())) {
            texts.append(toast->message());
        }
        return texts;
    }

    MemoryWebViewFactory& views() { return *m_platform.webViews; }
    RecordingUrlOpener& opener() { return *m_platform.urlOpener; }

    // Taps at the bubble's centre (a press and a release without moving).
    void tap(CrispBubble* target) {
        // The press and the release hit the same point, so the bubble sees a tap rather than a
        // drag.
        const QPoint centre = target->rect().center();
        QTest::mousePress(target, Qt::LeftButton, {}, centre);
        QTest::mouseRelease(target, Qt::LeftButton, {}, centre);
    }

    std::unique_ptr<AppContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    ShellNavigator* m_navigator = nullptr;
};

}  // namespace veyra::chat_test
