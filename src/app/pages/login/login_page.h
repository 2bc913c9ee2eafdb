#pragma once

#include <QCoroTask>
#include <QWidget>

namespace veyra {

class AppContainer;
class Button;
class SignInScaffold;
class TextField;

// The sign-in screen: e-mail and password, then ways on to the reset and registration screens.
// A successful sign-in changes the session, and the router takes the user on from there.
class LoginPage : public QWidget {
    Q_OBJECT
public:
    explicit LoginPage(AppContainer& container, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }

Q_SIGNALS:
    void forgotPasswordRequested();
    void registerRequested();
    void customerServiceRequested();

private:
    void buildHeader();
    void buildForm();
    void buildFooter();
    QCoro::Task<> login();
    void setLoading(bool loading);

    AppContainer& m_container;
    SignInScaffold* m_scaffold;
    TextField* m_email = nullptr;
    TextField* m_password = nullptr;
    Button* m_loginButton = nullptr;
    bool m_loading = false;
};

}  // namespace veyra
