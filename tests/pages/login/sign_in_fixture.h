#pragma once

#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

#include "support/session/session_fixture.h"

namespace veyra {

class AuthNotifier;
class Button;
class TextField;

// The demo backend, a state container over it and a shown 960 × 680 window to put a sign-in
// screen into.
class SignInTest : public SessionTest {
protected:
    static constexpr int kWaitMs = 30000;

    SignInTest();
    ~SignInTest() override;

    // Puts the screen into the window, filling it, and waits until it is shown.
    void showPage(QWidget* page);
    AuthNotifier& auth();
    // Waits until the session has settled on its first state (nobody signed in here).
    void settleSession();

    static void type(TextField* field, const QString& text);
    static void click(QWidget* button);
    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = kWaitMs);

    // The messages of the notices shown in the window, oldest first.
    QStringList toasts() const;
    bool waitForToast(const QString& message);
    // Whether the newest notice with this message uses the error colours.
    bool isErrorToast(const QString& message) const;

    std::unique_ptr<AppContainer> m_container;
    std::unique_ptr<QWidget> m_window;
};

}  // namespace veyra
