#pragma once

class QWidget;

namespace veyra {

class AppContainer;
class ShellNavigator;

// Pushes the support-ticket list over the shell, wired to pop itself on its back button; returns
// the page (null when none could be shown).
QWidget* openTicketListPage(ShellNavigator& navigator, AppContainer& container);

}  // namespace veyra
