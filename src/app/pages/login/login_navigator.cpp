/*
 * Keeps a PageStack whose bottom page is the LoginPage made in the constructor. The login page's
 * requests push a new ForgotPasswordPage or RegisterPage, and that page's closeRequested pops it
 * again. Customer-service requests from every page are forwarded as this widget's own signal.
 */
#include "pages/login/login_navigator.h"

#include <QPointer>
#include <QVBoxLayout>

#include "components/page_stack.h"
#include "pages/forgot_password/forgot_password_page.h"
#include "pages/login/login_page.h"
#include "pages/register/register_page.h"

namespace veyra {

LoginNavigator::LoginNavigator(AppContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_stack(new PageStack(this))
    , m_loginPage(new LoginPage(container)) {
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(m_stack);
    // The first page needs no entrance.
    m_stack->setTransitionDuration(0);
    m_stack->push(m_loginPage);
    // The default duration is restored right after the first push, so later pushes animate.
    m_stack->setTransitionDuration(PageStack::kDefaultTransitionMs);
    connect(m_loginPage, &LoginPage::forgotPasswordRequested, this,
            &LoginNavigator::openForgotPassword);
    connect(m_loginPage, &LoginPage::registerRequested, this, &LoginNavigator::openRegister);
    connect(m_loginPage, &LoginPage::customerServiceRequested, this,
            &LoginNavigator::customerServiceRequested);
}

void LoginNavigator::openForgotPassword() {
    // Opens only from the sign-in screen, so a second click while a page is already over it does
    // not push a duplicate.
    if (m_stack->top() != m_loginPage) {
        return;
    }
    auto* page = new ForgotPasswordPage(m_container);
    // The lambda captures this very page, so close pops it only while it is still on top.
    connect(page, &ForgotPasswordPage::closeRequested, this, [this, page] { close(page); });
    connect(page, &ForgotPasswordPage::customerServiceRequested, this,
            &LoginNavigator::customerServiceRequested);
    m_stack->push(page);
}

void LoginNavigator::openRegister() {
    if (m_stack->top() != m_loginPage) {
        return;
    }
    auto* page = new RegisterPage(m_container);
    connect(page, &RegisterPage::closeRequested, this, [this, page] { close(page); });
    connect(page, &RegisterPage::customerServiceRequested, this,
            &LoginNavigator::customerServiceRequested);
    m_stack->push(page);
}

void LoginNavigator::close(QWidget* page) {
    if (m_stack->top() == page) {
        m_stack->pop();
    }
}

}  // namespace veyra
