#pragma once

#include <QWidget>

namespace veyra {

class AppContainer;
class Button;
class ShellNavigator;

// TEMPORARY stand-in for the profile tab until the profile screen exists: buttons that open the
// orders, top-up, backpack and ticket pages over the shell. Replace it with the profile page.
class AccountMenuPage : public QWidget {
    Q_OBJECT
public:
    AccountMenuPage(AppContainer& container, ShellNavigator& navigator, QWidget* parent = nullptr);

    Button* ordersButton() const { return m_orders; }
    Button* topupButton() const { return m_topup; }
    Button* backpackButton() const { return m_backpack; }
    Button* ticketsButton() const { return m_tickets; }

private:
    Button* m_orders;
    Button* m_topup;
    Button* m_backpack;
    Button* m_tickets;
};

}  // namespace veyra
