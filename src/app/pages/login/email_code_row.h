#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace veyra {

class Button;
class CodeCountdown;
class PanelAdapter;
class TextField;

enum class CodePurpose { registration, passwordReset };

// The verification-code row of the registration and reset screens: the code field and, to its
// right, the button that has the panel e-mail a code and then counts down a minute before it
// may be pressed again.
class EmailCodeRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonHeight = 56;

    EmailCodeRow(std::shared_ptr<PanelAdapter> adapter, CodePurpose purpose,
                 std::function<QString()> emailSource, QWidget* parent = nullptr);

    TextField* codeField() const { return m_field; }
    Button* codeButton() const { return m_button; }
    CodeCountdown* countdown() const { return m_countdown; }
    bool isSending() const { return m_sending; }

private:
    QCoro::Task<> sendCode();
    void setSending(bool sending);
    void refreshButton();

    std::shared_ptr<PanelAdapter> m_adapter;
    CodePurpose m_purpose;
    std::function<QString()> m_emailSource;
    TextField* m_field;
    Button* m_button;
    CodeCountdown* m_countdown;
    bool m_sending = false;
};

}  // namespace veyra
