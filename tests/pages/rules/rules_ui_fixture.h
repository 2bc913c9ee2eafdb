/*
 * Provides a gtest fixture that places a RulesPage in a 960x680 window, over a container whose
 * tunnel is a RecordingTunnel. SetUp builds the container and the window but not the page; page()
 * creates and shows the page on its first call. The helpers find overlays, wait for them to open
 * or close, read toast texts and click widgets. TearDown frees the window before the container,
 * because the page was built from a reference to the container.
 */
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>

#include "components/modal_overlay.h"
#include "components/theme.h"
#include "components/toast.h"
#include "pages/rules/rules_page.h"
#include "services/tunnel/tunnel_service_base.h"
#include "support/eventually.h"
#include "support/recording_tunnel.h"
#include "support/session/session_fixture.h"

namespace veyra::rules_ui_test {

// The rules page in a shown 960x680 window, over a signed-in demo session.
class RulesUiTest : public SessionTest {
protected:
    void SetUp() override {
        signInOnce();
        m_container = makeContainer([] { return std::make_unique<RecordingTunnel>(); });
        m_window = std::make_unique<QWidget>();
        m_window->resize(960, 680);
    }

    // Made on demand, so that a test can prepare the stores and the platform first.
    RulesPage& page() {
        if (!m_page) {
            m_page = new RulesPage(*m_container, m_window.get());
            // The page fills the window's rect and is a child of the window, which owns it and
            // deletes it.
            m_page->setGeometry(m_window->rect());
            m_window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        }
        return *m_page;
    }

    void TearDown() override {
        // Deleting the window first removes the page, which still refers to the container reset
        // next.
        m_window.reset();
        m_container.reset();
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        // The theme is set back to light so that a mode chosen by one test does not carry into the
        // next.
        Theme::apply(*app, ThemeMode::light);
    }

    RecordingTunnel& tunnel() {
        // The cast holds because the factory in SetUp always builds a RecordingTunnel.
        return static_cast<RecordingTunnel&>(m_container->tunnelServiceProvider());
    }

    // The newest open overlay of a type, once its opening animation has run.
    template <typename Overlay>
    Overlay* openOverlay() {
        Overlay* found = nullptr;
        const bool shown = eventually([&] {
            const auto all = m_window->findChildren<Overlay*>();
            // Reset on every poll so that an overlay matched earlier but since closed is not
            // returned; the loop keeps the last match in findChildren order.
            found = nullptr;
            for (Overlay* overlay : all) {
                if (overlay->isVisible() && !overlay->isClosing()) {
                    found = overlay;
                }
            }
            return found != nullptr;
        });
        // A timeout is recorded as a failure, but the method still waits and then returns null, so
        // callers assert on the result.
        EXPECT_TRUE(shown);
        QTest::qWait(260);
        return found;
    }

    template <typename Overlay>
    bool overlayGone() {
        // Also true when no overlay of the type exists at all.
        return eventually([&] {
            for (Overlay* overlay : m_window->findChildren<Overlay*>()) {
                if (overlay->isVisible()) {
                    return false;
                }
            }
            return true;
        });
    }

    QStringList toastMessages() {
        QStringList messages;
        for (Toast* toast : Toast::shownIn(m_window.get())) {
            messages.append(toast->message());
        }
        return messages;
    }

    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        // A missing or hidden widget ends this click with a fatal failure instead of sending a
        // click nowhere.
        ASSERT_TRUE(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    std::unique_ptr<AppContainer> m_container;
    std::unique_ptr<QWidget> m_window;
    RulesPage* m_page = nullptr;
};

}  // namespace veyra::rules_ui_test
