#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

#include "components/button.h"
#include "components/modal_overlay.h"
#include "components/theme.h"
#include "components/toast.h"
#include "providers/auth_notifier.h"
#include "support/eventually.h"
#include "support/session/session_fixture.h"

namespace veyra::account_test {

// The demo account signed in over the demo backend, and a 960x680 window to lay a page in.
class AccountUiTest : public SessionTest {
protected:
    void SetUp() override {
        signInOnce();
        m_container = makeContainer();
        m_window = std::make_unique<QWidget>();
        m_window->resize(960, 680);
        ASSERT_TRUE(eventually([&] { return m_container->authNotifierProvider().isSignedIn(); }));
    }

    void TearDown() override {
        m_window.reset();
        m_container.reset();
        Theme::apply(*qobject_cast<QApplication*>(QCoreApplication::instance()), ThemeMode::light);
    }

    template <class Page>
    Page* show(Page* page) {
        page->setParent(m_window.get());
        page->setGeometry(m_window->rect());
        page->show();
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return page;
    }

    qint64 balance() { return m_container->authNotifierProvider().value()->user->balance(); }

    // The texts of the notices shown in the window.
    QStringList notices() const {
        QStringList texts;
        for (Toast* toast : Toast::shownIn(m_window.get())) {
            texts.append(toast->message());
        }
        return texts;
    }

    // The overlay of that kind open now, if any.
    template <class Overlay>
    Overlay* shownOverlay() const {
        for (Overlay* overlay : m_window->findChildren<Overlay*>()) {
            if (overlay->isVisible() && !overlay->isClosing()) {
                return overlay;
            }
        }
        return nullptr;
    }

    // The open overlay of that kind, once it has appeared.
    template <class Overlay>
    Overlay* openOverlay() {
        (void)eventually([&] { return shownOverlay<Overlay>() != nullptr; });
        return shownOverlay<Overlay>();
    }

    // Clicks the overlay's action with that text.
    static bool press(QWidget* overlay, const QString& text) {
        for (Button* button : overlay->findChildren<Button*>()) {
            if (button->text() == text) {
                button->click();
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<AppContainer> m_container;
    std::unique_ptr<QWidget> m_window;
};

}  // namespace veyra::account_test
