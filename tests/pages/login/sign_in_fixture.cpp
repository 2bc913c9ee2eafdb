/*
 * Implements the sign-in test fixture: a container over the demo backend and a 960 × 680 window
 * whose margin-free vertical layout receives the screen under test. Helpers type, click, wait, and
 * read the toasts shown in that window.
 */
#include "sign_in_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include "components/text_field.h"
#include "components/toast.h"
#include "providers/auth_notifier.h"
#include "support/coro_test.h"

namespace veyra {

SignInTest::SignInTest() : m_container(makeContainer()), m_window(std::make_unique<QWidget>()) {
    m_window->resize(960, 680);
    m_window->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
}

SignInTest::~SignInTest() {
    // Screens go before the container they read.
    m_window.reset();
    // Lets pending events from the deleted screens run while the container still exists.
    QCoreApplication::processEvents();
}

void SignInTest::showPage(QWidget* page) {
    page->setParent(m_window.get());
    m_window->layout()->addWidget(page);
    m_window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
}

AuthNotifier& SignInTest::auth() {
    return m_container->authNotifierProvider();
}

void SignInTest::settleSession() {
    const AuthState state = await(auth().future());
    // The session must settle signed out before any screen is built.
    ASSERT_FALSE(state.isLoggedIn);
}

void SignInTest::type(TextField* field, const QString& text) {
    ASSERT_NE(field, nullptr);
    // Clearing first makes the field hold exactly the typed text. The assertion then rules out any
    // input filtering changing it.
    field->lineEdit()->clear();
    QTest::keyClicks(field->lineEdit(), text);
    ASSERT_EQ(field->text(), text);
}

void SignInTest::click(QWidget* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

bool SignInTest::waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    return QTest::qWaitFor(condition, timeoutMs);
}

QStringList SignInTest::toasts() const {
    QStringList messages;
    for (Toast* toast : Toast::shownIn(m_window.get())) {
        messages.append(toast->message());
    }
    return messages;
}

bool SignInTest::waitForToast(const QString& message) {
    return waitUntil([&] { return toasts().contains(message); });
}

bool SignInTest::isErrorToast(const QString& message) const {
    const QList<Toast*> shown = Toast::shownIn(m_window.get());
    // Searching from the end finds the newest notice with the message; with no match the answer is
    // false.
    for (auto it = shown.crbegin(); it != shown.crend(); ++it) {
        if ((*it)->message() == message) {
            return (*it)->kind() == ToastKind::error;
        }
    }
    return false;
}

}  // namespace veyra
