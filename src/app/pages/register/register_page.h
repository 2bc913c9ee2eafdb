#pragma once

#include <QCoroTask>
#include <QWidget>

namespace veyra {

class AppContainer;
class Button;
class EmailCodeRow;
class SignInScaffold;
class TextField;

// Registration: e-mail, an e-mailed verification code, password and an optional invite code.
// A successful registration signs the new account in, and the router moves on from there.
class RegisterPage : public QWidget {
    Q_OBJECT
public:
    explicit RegisterPage(AppContainer& container, QWidget* parent = nullptr);

    bool isRegistering() const { return m_registering; }
    EmailCodeRow* codeRow() const { return m_codeRow; }

Q_SIGNALS:
    // The back button or "返回登录".
    void closeRequested();
    void customerServiceRequested();

private:
    void buildHeader();
    void buildForm();
    QCoro::Task<> registerAccount();
    void setRegistering(bool registering);

    AppContainer& m_container;
    SignInScaffold* m_scaffold;
    TextField* m_email = nullptr;
    EmailCodeRow* m_codeRow = nullptr;
    TextField* m_password = nullptr;
    TextField* m_invite = nullptr;
    Button* m_submit = nullptr;
    bool m_registering = false;
};

}  // namespace veyra
