/*
 * Creates the ticket list, wires its back signal and card clicks to the shell navigator, and
 * pushes it. The handlers hold the navigator as a QPointer and do nothing once it is destroyed. A
 * chosen ticket pushes a detail page; closing that page pops it and reloads the list if the list
 * still exists.
 */
#include "pages/tickets/ticket_routes.h"

#include <QPointer>

#include "components/page_stack.h"
#include "pages/shell/shell_navigator.h"
#include "pages/tickets/ticket_detail_page.h"
#include "pages/tickets/ticket_list_page.h"

namespace veyra {

QWidget* openTicketListPage(ShellNavigator& navigator, AppContainer& container) {
    auto* list = new TicketListPage(container);
    const QPointer<ShellNavigator> shell(&navigator);
    // With the navigator as context, these connections end when the navigator is destroyed.
    QObject::connect(list, &TicketListPage::closeRequested, &navigator, [shell, list] {
        if (shell) {
            shell->close(list);
        }
    });
    QObject::connect(list, &TicketListPage::ticketRequested, &navigator,
                     [shell, list, &container](const Ticket& ticket) {
                         // A second click while the first conversation slides in opens nothing
                         // more.
                         if (!shell || shell->stack()->top() != list) {
                             return;
                         }
                         auto* detail = new TicketDetailPage(container, ticket);
                         // The list may be destroyed before the conversation closes, so it is held
                         // weakly here.
                         const QPointer<TicketListPage> owner(list);
                         QObject::connect(detail, &TicketDetailPage::closeRequested, shell,
                                          [shell, detail, owner] {
                                              // No null test is needed, because the shell is this
                                              // connection's context and the handler cannot run
                                              // after the shell is gone.
                                              shell->close(detail);
                                              // What was said there may have changed the ticket's
                                              // state.
                                              if (owner) {
                                                  owner->reload();
                                              }
                                          });
                         shell->push(detail);
                     });
    navigator.push(list);
    return list;
}

}  // namespace veyra
