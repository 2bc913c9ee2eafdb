#pragma once

#include <QWidget>

namespace veyra {

class Button;
class ClampedLabel;

// What the window shows when the app could not start: the reason in one line and "退出".
class StartupFailurePage : public QWidget {
    Q_OBJECT
public:
    explicit StartupFailurePage(const QString& error, QWidget* parent = nullptr);

    ClampedLabel* messageLabel() const { return m_message; }
    Button* quitButton() const { return m_quit; }

Q_SIGNALS:
    void quitRequested();

private:
    ClampedLabel* m_message;
    Button* m_quit;
};

}  // namespace veyra
