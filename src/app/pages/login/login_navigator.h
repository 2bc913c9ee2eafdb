#pragma once

#include <QWidget>

namespace veyra {

class AppContainer;
class LoginPage;
class PageStack;

// What the app shows while nobody is signed in: the sign-in screen at the bottom of a page
// stack, with the reset and registration screens pushed over it and popped by their back
// buttons.
class LoginNavigator : public QWidget {
    Q_OBJECT
public:
    explicit LoginNavigator(AppContainer& container, QWidget* parent = nullptr);

    PageStack* stack() const { return m_stack; }
    LoginPage* loginPage() const { return m_loginPage; }

Q_SIGNALS:
    // The customer-service button of any of the screens.
    void customerServiceRequested();

private:
    void openForgotPassword();
    void openRegister();
    // Pops page if it is still the top one (a double click must not pop the sign-in screen).
    void close(QWidget* page);

    AppContainer& m_container;
    PageStack* m_stack;
    LoginPage* m_loginPage;
};

}  // namespace veyra
