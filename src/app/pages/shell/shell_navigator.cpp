/*
 * Hosts the main shell as the bottom page of a PageStack and pushes full-window pages over it.
 * openCheckout and openPlan only act while the shell is on top. Each page they push is popped on
 * its closeRequested only if it is still the top page, so the shell itself is never popped.
 */
#include "pages/shell/shell_navigator.h"

#include <QVBoxLayout>

#include "components/page_stack.h"
#include "pages/checkout/checkout_page.h"
#include "pages/shell/main_shell.h"
#include "pages/shop/plan_detail_page.h"

namespace veyra {

ShellNavigator::ShellNavigator(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_stack(new PageStack(this))
    , m_shell(new MainShell(container)) {
    setObjectName(QStringLiteral("shellNavigator"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_stack);
    // The first page needs no entrance.
    m_stack->setTransitionDuration(0);
    m_stack->push(m_shell);
    m_stack->setTransitionDuration(PageStack::kDefaultTransitionMs);
}

void ShellNavigator::push(QWidget* page) {
    m_stack->push(page);
}

void ShellNavigator::close(QWidget* page) {
    if (page != m_shell && m_stack->top() == page) {
        m_stack->pop();
    }
}

template <typename Page>
void ShellNavigator::pushOverShell(Page* page) {
    // close checks that the page is still on top, so a repeated closeRequested does nothing.
    connect(page, &Page::closeRequested, this, [this, page] { close(page); });
    m_stack->push(page);
}

void ShellNavigator::openCheckout(const Plan& plan, SubscriptionPeriod period) {
    // One checkout at a time: a second tap while one is open does nothing.
    if (m_stack->top() != m_shell) {
        return;
    }
    pushOverShell(new CheckoutPage(m_container, plan, period));
}

void ShellNavigator::openPlan(const Plan& plan) {
    if (m_stack->top() != m_shell) {
        return;
    }
    pushOverShell(new PlanDetailPage(m_container, plan));
}

}  // namespace veyra
