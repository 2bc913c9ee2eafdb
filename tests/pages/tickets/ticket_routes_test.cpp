/*
 * Exercises the ticket pages inside the signed-in shell. The tests open the list through
 * openTicketListPage, open one conversation from it, close the ticket with a reply, go back, and
 * reach the list from the profile page's tile. The fixture builds its own window, container and
 * ShellNavigator in place of the base setup. Every check reads the navigator's page stack, whose
 * top page shows where navigation has landed.
 */
#include "pages/tickets/ticket_routes.h"
#include "components/button.h"
#include "components/page_stack.h"
#include "pages/account/page_header.h"
#include "pages/profile/profile_body.h"
#include "pages/profile/profile_cards.h"
#include "pages/profile/profile_page.h"
#include "pages/root/default_router_pages.h"
#include "pages/shell/main_shell.h"
#include "pages/shell/shell_navigator.h"
#include "pages/tickets/ticket_card.h"
#include "pages/tickets/ticket_detail_page.h"
#include "pages/tickets/ticket_list_page.h"
#include "services/tray/tray_service.h"
#include "support/recording_tunnel.h"
#include "ticket_fixture.h"

namespace veyra::ticket_test {
namespace {

class TicketRoutesTest : public TicketUiTest {
protected:
    // Replaces the base setup rather than extending it. It signs in, routes the tray through the
    // platform's icon, uses a RecordingTunnel and marks the announcement dismissed. It then mounts
    // a signed-in navigator filling a 960 by 680 window and waits until that window is exposed.
    void SetUp() override {
        signInOnce();
        TrayService::useTrayIcon(m_platform.trayIcon);
        m_container = makeContainer([] { return std::make_unique<RecordingTunnel>(); });
        m_container->announcementDismissedProvider().set(true);
        m_window = std::make_unique<QWidget>();
        m_window->resize(960, 680);
        m_navigator = makeSignedInPage(*m_container, m_window.get());
        m_navigator->setGeometry(m_window->rect());
        // A zero transition makes pushes and pops take effect without waiting for an animation, so
        // the top page can be read straight after a click.
        m_navigator->stack()->setTransitionDuration(0);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    template <class Page>
    Page* top() {
        // qobject_cast gives null when the top page is of another type, so callers can compare the
        // result against null or against a known page.
        return qobject_cast<Page*>(m_navigator->stack()->top());
    }

    ShellNavigator* m_navigator = nullptr;
};

TEST_F(TicketRoutesTest, TheListOpensAConversationAndReloadsWhenItCloses) {
    auto* list = qobject_cast<TicketListPage*>(openTicketListPage(*m_navigator, *m_container));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(top<TicketListPage>(), list);
    ASSERT_TRUE(settled(list->stateView()));
    ASSERT_EQ(list->cards().size(), 1);

    // A double click opens one conversation.
    list->cards().constFirst()->click();
    // A second click on the same card must not push a second conversation, which the child count
    // below checks.
    list->cards().constFirst()->click();
    auto* detail = top<TicketDetailPage>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(m_navigator->stack()->findChildren<TicketDetailPage*>().size(), 1);
    // The detail page must finish loading its conversation before a reply can be typed and sent.
    ASSERT_TRUE(settled(detail->stateView()));
    detail->replyField()->setPlainText(QStringLiteral("已解决"));
    detail->sendButton()->click();
    // The demo panel closes the ticket after this reply, and waiting on isOpen makes sure the
    // detail page has taken in the new state before going back.
    ASSERT_TRUE(eventually([&] { return !detail->ticket().isOpen(); }));

    detail->header()->backButton()->click();
    ASSERT_TRUE(eventually([&] { return top<TicketListPage>() == list; }));
    // Back on the list, which asks the panel again and shows the ticket closed.
    ASSERT_TRUE(eventually([&] {
        return !list->cards().isEmpty() &&
               list->cards().constFirst()->statusChip()->text() == QStringLiteral("已关闭");
    }));

    list->header()->backButton()->click();
    // Backing out of the list pops it, leaving the shell itself on top of the stack.
    ASSERT_TRUE(eventually([&] { return m_navigator->stack()->top() == m_navigator->shell(); }));
}

TEST_F(TicketRoutesTest, TheProfilesTicketTileReachesTheTicketList) {
    // Index 3 of the shell is expected to be the profile page, and the cast below fails the test
    // if it is not.
    m_navigator->shell()->setCurrentIndex(3);
    auto* profile = qobject_cast<ProfilePage*>(m_navigator->shell()->page(3));
    ASSERT_NE(profile, nullptr);
    MenuTile* tickets = profile->body()->tile(QStringLiteral("工单支持"));
    ASSERT_NE(tickets, nullptr);
    EXPECT_EQ(tickets->accessibleName(), QStringLiteral("工单支持"));
    tickets->click();
    ASSERT_TRUE(eventually([&] { return top<TicketListPage>() != nullptr; }));
}

}  // namespace
}  // namespace veyra::ticket_test
