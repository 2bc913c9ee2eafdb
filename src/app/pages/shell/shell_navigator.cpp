#include "pages/shell/shell_navigator.h"

#include <QVBoxLayout>

#include "components/page_stack.h"
#include "pages/shell/checkout_placeholder_page.h"
#include "pages/shell/main_shell.h"

namespace veyra {

ShellNavigator::ShellNavigator(AppContainer& container, QWidget* parent)
    : QWidget(parent), m_stack(new PageStack(this)), m_shell(new MainShell(container)) {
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

void ShellNavigator::openCheckout(const Plan& plan, SubscriptionPeriod period) {
    // One checkout at a time: a second tap while one is open does nothing.
    if (m_stack->top() != m_shell) {
        return;
    }
    auto* page = new CheckoutPlaceholderPage(plan, period);
    connect(page, &CheckoutPlaceholderPage::closeRequested, this, [this, page] { close(page); });
    m_stack->push(page);
}

}  // namespace veyra
