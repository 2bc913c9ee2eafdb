/*
 * Fixture for the profile tab. It signs in once and builds the container with a recording-tunnel
 * factory. It then opens the signed-in shell on tab index 3 in a shown window with transitions
 * off, and waits for that page's body. Subclasses change the platform through beforeContainer and
 * the tunnel through tunnelFactory, both called in SetUp before the container exists. The
 * accessors reach from the shell page down to the body, user card, menu tiles and stats, so a test
 * names what it checks by title or index.
 */
#pragma once

#include <QApplication>
#include <QTest>

#include <memory>

#include "components/page_stack.h"
#include "components/pull_refresh_area.h"
#include "pages/account/account_fixture.h"
#include "pages/profile/profile_body.h"
#include "pages/profile/profile_cards.h"
#include "pages/profile/profile_page.h"
#include "pages/root/default_router_pages.h"
#include "pages/shell/main_shell.h"
#include "pages/shell/shell_navigator.h"
#include "services/tray/tray_service.h"
#include "support/recording_tunnel.h"

namespace veyra::account_test {

// The signed-in shell over the demo account with the "我的" tab shown.
class ProfileTest : public AccountUiTest {
protected:
    void SetUp() override {
        signInOnce();
        TrayService::useTrayIcon(m_platform.trayIcon);
        beforeContainer();
        m_container = makeContainer(tunnelFactory());
        m_container->announcementDismissedProvider().set(true);
        m_window = std::make_unique<QWidget>();
        m_window->resize(960, 680);
        m_navigator = makeSignedInPage(*m_container, m_window.get());
        m_navigator->setGeometry(m_window->rect());
        // A zero-length transition lets a page switch finish without waiting.
        m_navigator->stack()->setTransitionDuration(0);
        // Index 3 is the profile tab; profile() reads the same index.
        m_navigator->shell()->setCurrentIndex(3);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        ASSERT_NE(profile(), nullptr);
        // The page shows its body only after loading, so SetUp waits for it before any test runs.
        ASSERT_TRUE(eventually([&] { return profile()->isShowingBody(); }));
    }

    // Runs before the container is made (to change the platform it gets).
    virtual void beforeContainer() {}
    virtual TunnelServiceFactory tunnelFactory() {
        return [] { return std::make_unique<RecordingTunnel>(); };
    }

    ProfilePage* profile() const {
        // qobject_cast yields nullptr when the page at index 3 is not a ProfilePage, which SetUp
        // asserts against.
        return qobject_cast<ProfilePage*>(m_navigator->shell()->page(3));
    }
    ProfileBody* body() const { return profile()->body(); }
    UserCard* card() const { return body()->userCard(); }
    MenuTile* tile(const QString& title) const { return body()->tile(title); }
    StatText stat(int index) const { return body()->stats().at(index)->value(); }

    // Reloads through the page and waits for it to finish.
    void refreshNow() {
        // doRefresh only starts the reload, so the wait polls isRefreshing until it turns false.
        profile()->doRefresh();
        ASSERT_TRUE(eventually([&] { return !profile()->isRefreshing(); }));
    }

    // Scans the fixture's notices in order and stops at the first text beginning with start; false
    // when none does.
    bool noticeStartingWith(const QString& start) const {
        for (const QString& text : notices()) {
            if (text.startsWith(start)) {
                return true;
            }
        }
        return false;
    }

    ShellNavigator* m_navigator = nullptr;
};

}  // namespace veyra::account_test
