#pragma once

#include <QPlainTextEdit>
#include <QScrollBar>

#include "components/pull_refresh_area.h"
#include "components/state_view.h"
#include "pages/account/account_fixture.h"
#include "panel/adapters/panel_adapter.h"
#include "support/coro_test.h"

namespace veyra::ticket_test {

// A signed-in demo account with its seeded ticket, and a window to lay the pages in.
class TicketUiTest : public account_test::AccountUiTest {
protected:
    static bool settled(StateView* state) {
        return eventually([&] { return state->state() != StateView::State::loading; });
    }

    static bool scrolledToEnd(PullRefreshArea* area) {
        return eventually([&] {
            const QScrollBar* bar = area->verticalScrollBar();
            return bar->maximum() > 0 && bar->value() == bar->maximum();
        });
    }

    Ticket seededTicket() {
        return await(m_container->panelAdapterProvider()->getTickets()).constFirst();
    }

    // The newest toast's text, or empty.
    QString lastNotice() const {
        const QStringList texts = notices();
        return texts.isEmpty() ? QString() : texts.last();
    }

    // A panel answer with these tickets in place of the account's own.
    static demo::DemoFault ticketList(Json tickets) {
        return answering(Json{{"ret", 1}, {"data", std::move(tickets)}});
    }

    static demo::DemoFault once(demo::DemoFault fault) {
        fault.times = 1;
        return fault;
    }
};

}  // namespace veyra::ticket_test
