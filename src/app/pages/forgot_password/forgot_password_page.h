#pragma once

#include <QCoroTask>
#include <QWidget>

namespace veyra {

class AppContainer;
class Button;
class EmailCodeRow;
class SignInScaffold;
class TextField;

// Password reset: e-mail, an e-mailed code and a new password. The panel e-mails the reset
// itself; the request carries only the address.
class ForgotPasswordPage : public QWidget {
    Q_OBJECT
public:
    explicit ForgotPasswordPage(AppContainer& container, QWidget* parent = nullptr);

    bool isResetting() const { return m_resetting; }
    EmailCodeRow* codeRow() const { return m_codeRow; }

Q_SIGNALS:
    // The back button, "返回登录", or a reset that went through.
    void closeRequested();
    void customerServiceRequested();

private:
    void buildHeader();
    void buildForm();
    QCoro::Task<> resetPassword();
    void setResetting(bool resetting);

    AppContainer& m_container;
    SignInScaffold* m_scaffold;
    TextField* m_email = nullptr;
    EmailCodeRow* m_codeRow = nullptr;
    TextField* m_newPassword = nullptr;
    Button* m_submit = nullptr;
    bool m_resetting = false;
};

}  // namespace veyra
