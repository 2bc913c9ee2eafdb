#include "pages/tickets/ticket_routes.h"

namespace veyra {

QWidget* openTicketListPage(ShellNavigator&, AppContainer&) {
    return nullptr;
}

}  // namespace veyra
