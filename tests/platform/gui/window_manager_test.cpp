/*
 * Tests QtWindowManager as a wrapper around a plain QWidget: size, minimum size, title, centring,
 * visibility, and close handling. The fixture creates the widget first and then the manager
 * pointing at it. With setPreventClose(true), a close attempt is refused and reported through
 * closeRequested; otherwise the window closes normally. destroy() ends the window for good even
 * when closing is prevented. The manager must also keep working, harmlessly, after its widget has
 * been deleted.
 */
#include "platform/gui/qt_window_manager.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gmock/gmock.h>

namespace veyra {
namespace {

class QtWindowManagerTest : public ::testing::Test {
protected:
    QWidget m_window;
    // Declared after m_window, so it is built with a live widget and destroyed before the widget.
    QtWindowManager m_manager{&m_window};
};

TEST_F(QtWindowManagerTest, AppliesSizeMinimumTitleAndCentresOnTheAvailableArea) {
    m_manager.setSize(QSize(960, 680));
    m_manager.setMinimumSize(QSize(480, 560));
    m_manager.setTitle(QStringLiteral("Veyra"));
    m_manager.center();
    m_manager.show();
    m_manager.focus();

    EXPECT_EQ(m_window.size(), QSize(960, 680));
    EXPECT_EQ(m_window.minimumSize(), QSize(480, 560));
    EXPECT_EQ(m_window.windowTitle(), QStringLiteral("Veyra"));
    EXPECT_TRUE(m_manager.isVisible());
    const QRect available = m_window.screen()->availableGeometry();
    // Within the width of a window frame, which is only known once the window is shown.
    EXPECT_LE((m_window.geometry().center() - available.center()).manhattanLength(), 50)
        << "window at " << m_window.x() << "," << m_window.y();

    m_manager.setSize(QSize(100, 100));
    // 100x100 is below the 480x560 minimum, so the widget clamps to the minimum.
    EXPECT_EQ(m_window.size(), QSize(480, 560));  // the minimum holds
}

TEST_F(QtWindowManagerTest, WithPreventCloseTheCloseButtonOnlyReportsTheRequest) {
    m_manager.show();
    m_manager.setPreventClose(true);
    QSignalSpy requests(&m_manager, &WindowManager::closeRequested);

    // QWidget::close() returns false when the close event is ignored; here that happens because
    // closing is prevented.
    EXPECT_FALSE(m_window.close());

    EXPECT_TRUE(m_window.isVisible());
    EXPECT_EQ(requests.count(), 1);
    EXPECT_TRUE(m_manager.isPreventClose());
}

TEST_F(QtWindowManagerTest, WithoutPreventCloseTheWindowCloses) {
    m_manager.show();
    QSignalSpy requests(&m_manager, &WindowManager::closeRequested);

    EXPECT_TRUE(m_window.close());

    EXPECT_FALSE(m_manager.isVisible());
    EXPECT_EQ(requests.count(), 0);
}

TEST_F(QtWindowManagerTest, HideAndShowAgainKeepTheWindow) {
    m_manager.show();
    m_manager.hide();
    EXPECT_FALSE(m_manager.isVisible());
    m_manager.show();
    EXPECT_TRUE(m_manager.isVisible());
}

TEST_F(QtWindowManagerTest, DestroyClosesForGoodDespitePreventClose) {
    m_manager.show();
    m_manager.setPreventClose(true);
    QSignalSpy requests(&m_manager, &WindowManager::closeRequested);

    // After destroy(), the later show() and focus() calls have no effect: the window stays hidden
    // and no close request is reported.
    m_manager.destroy();
    m_manager.show();
    m_manager.focus();

    EXPECT_FALSE(m_window.isVisible());
    EXPECT_EQ(requests.count(), 0);
}

TEST(QtWindowManager, OutlivingItsWindowIsHarmless) {
    auto* window = new QWidget;
    QtWindowManager manager(window);
    // The manager does not own the widget. After the widget is deleted, its calls do nothing and
    // it reports the window as not visible.
    delete window;

    manager.setSize(QSize(10, 10));
    manager.show();
    EXPECT_FALSE(manager.isVisible());
}

}  // namespace
}  // namespace veyra
