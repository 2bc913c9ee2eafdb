/*
 * Tests pull-to-refresh in two layers. PullGesture adds up upward wheel units or touchpad pixels
 * and returns true once, when the pull first crosses its threshold. PullRefreshArea receives wheel
 * events on its viewport and uses the gesture only while scrolled to the top; it emits
 * refreshRequested, shows an indicator while pulling, and also answers F5 and Ctrl+R. The fixture
 * puts a 3000-pixel tall widget inside the area so that it can really scroll, and while
 * setRefreshing(true) is in effect neither pulls nor shortcuts ask again.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "components/pull_gesture.h"
#include "components/pull_refresh_area.h"
#include "window_fixture.h"

namespace veyra {
namespace {

TEST(PullGestureTest, FiresOnceWhenThePullPassesItsThreshold) {
    PullGesture wheel;
    // One 120-unit notch gives progress 0.5, which puts the wheel threshold at 240 units, so the
    // second notch fires.
    EXPECT_FALSE(wheel.addWheel(120));
    EXPECT_DOUBLE_EQ(wheel.progress(), 0.5);
    EXPECT_TRUE(wheel.addWheel(120));
    // Once it has fired, a further notch returns false until the gesture starts over.
    EXPECT_FALSE(wheel.addWheel(120)) << "one pull, one refresh";

    PullGesture touchpad;
    // 100 pixels fall short and 130 pixels pass, so the pixel threshold lies in between.
    EXPECT_FALSE(touchpad.addPixels(100));
    EXPECT_TRUE(touchpad.addPixels(30));
}

TEST(PullGestureTest, ScrollingDownOrSwitchingDevicesStartsOver) {
    PullGesture gesture;
    gesture.addWheel(120);
    // A downward notch discards the pull, so the next upward notch starts again from 120 and does
    // not fire.
    EXPECT_FALSE(gesture.addWheel(-120));
    EXPECT_FALSE(gesture.addWheel(120)) << "the earlier notch no longer counts";

    PullGesture mixed;
    mixed.addWheel(200);
    // Changing device throws away the 200 wheel units, and 60 pixels on their own give progress
    // 0.5, which places the pixel threshold at 120.
    EXPECT_FALSE(mixed.addPixels(60)) << "wheel units and pixels do not add up";
    EXPECT_DOUBLE_EQ(mixed.progress(), 0.5);

    gesture.reset();
    EXPECT_DOUBLE_EQ(gesture.progress(), 0.0);
}

class PullRefreshAreaTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        auto* column = new QVBoxLayout(window());
        m_area = new PullRefreshArea;
        auto* content = new QWidget;
        content->setMinimumHeight(3000);
        m_area->setWidget(content);
        column->addWidget(m_area);
        window()->activateWindow();
        QApplication::processEvents();
    }

    void wheel(int notches, QPoint pixels = {}) {
        // The angle delta is notches × 120 and the pixel delta is optional; the event targets a
        // point inside the viewport and goes straight to the viewport, where the scroll area takes
        // its wheel input.
        QWheelEvent event(QPointF(50, 50), m_area->mapToGlobal(QPointF(50, 50)), pixels,
                          QPoint(0, notches * 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(m_area->viewport(), &event);
    }

    PullRefreshArea* m_area = nullptr;
};

TEST_F(PullRefreshAreaTest, PullingAtTheTopAsksForOneRefreshAndShowsTheIndicator) {
    QSignalSpy requested(m_area, &PullRefreshArea::refreshRequested);
    wheel(1);
    // After a single notch the indicator is already visible, although no refresh has been
    // requested yet.
    EXPECT_TRUE(m_area->indicator()->isVisible()) << "the pull shows before it fires";
    EXPECT_EQ(requested.count(), 0);
    wheel(1);
    EXPECT_EQ(requested.count(), 1);

    m_area->setRefreshing(true);
    EXPECT_EQ(m_area->indicator()->accessibleName(), QStringLiteral("刷新中"));
    // Three notches would pass the threshold, and F5 would ask as well, but both are ignored while
    // refreshing.
    wheel(3);
    QTest::keyClick(window(), Qt::Key_F5);
    EXPECT_EQ(requested.count(), 1) << "nothing new is asked while refreshing";

    m_area->setRefreshing(false);
    // Ending the refresh hides the indicator, and after that F5 and Ctrl+R each ask once, which
    // takes the count from 1 to 3.
    EXPECT_FALSE(m_area->indicator()->isVisible());
    QTest::keyClick(window(), Qt::Key_F5);
    QTest::keyClick(window(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(requested.count(), 3);
}

TEST_F(PullRefreshAreaTest, ScrollingUpInsideTheListOnlyScrolls) {
    QSignalSpy requested(m_area, &PullRefreshArea::refreshRequested);
    // When the list is scrolled away from the top, upward wheel input scrolls the content and does
    // not count as a pull.
    m_area->verticalScrollBar()->setValue(600);
    wheel(2);
    EXPECT_EQ(requested.count(), 0);
    EXPECT_LT(m_area->verticalScrollBar()->value(), 600) << "the list moved instead";

    // A touchpad's overscroll at the top counts in pixels.
    m_area->verticalScrollBar()->setValue(0);
    // The two 70-pixel events add up to 140, which is past the 120-pixel threshold, so exactly one
    // request is made.
    wheel(1, QPoint(0, 70));
    wheel(1, QPoint(0, 70));
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(PullRefreshAreaTest, AHiddenAreaIgnoresTheShortcut) {
    QSignalSpy requested(m_area, &PullRefreshArea::refreshRequested);
    // A hidden area does not answer the F5 shortcut.
    m_area->hide();
    QTest::keyClick(window(), Qt::Key_F5);
    EXPECT_EQ(requested.count(), 0);
}

}  // namespace
}  // namespace veyra
