#pragma once

#include <QWidget>

#include "panel/models/plan.h"
#include "panel/models/subscription_period.h"

namespace veyra {

class AppContainer;
class MainShell;
class PageStack;

// What the app shows while someone is signed in: the main shell at the bottom of a page stack,
// with full-window pages (plan details, checkout and the like) pushed over it and popped by their
// back buttons.
class ShellNavigator : public QWidget {
    Q_OBJECT
public:
    explicit ShellNavigator(AppContainer& container, QWidget* parent = nullptr);

    PageStack* stack() const { return m_stack; }
    MainShell* shell() const { return m_shell; }

    // Lays page over the shell; the navigator takes it over.
    void push(QWidget* page);
    // Pops page if it is still the top one (a double click must not pop the shell).
    void close(QWidget* page);
    // The checkout for a plan and period, over the shell.
    void openCheckout(const Plan& plan, SubscriptionPeriod period);
    // A plan's detail page from the shop, over the shell.
    void openPlan(const Plan& plan);

private:
    // Lays page over the shell unless another page is already open, and pops it on its
    // closeRequested().
    template <typename Page>
    void pushOverShell(Page* page);

    AppContainer& m_container;
    PageStack* m_stack;
    MainShell* m_shell;
};

}  // namespace veyra
