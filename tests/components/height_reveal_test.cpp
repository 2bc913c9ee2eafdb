/*
 * Checks that HeightReveal shows and hides a widget by animating its height rather than switching
 * it at once. The label starts hidden in a column whose stretch lets it keep its own height. The
 * tests sample height and maximumHeight partway through and after the animation.
 */
#include <gmock/gmock.h>

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "components/height_reveal.h"

namespace veyra {
namespace {

// The timings of each test are fractions of this, with 500 ms slack on the waits for the end.
constexpr int kDurationMs = 200;

class HeightRevealTest : public ::testing::Test {
protected:
    // The fixed width and 40-pixel minimum give the fully shown label a known height to check
    // against.
    void SetUp() override {
        m_window.resize(300, 400);
        auto* column = new QVBoxLayout(&m_window);
        m_label = new QLabel(QStringLiteral("一行提示"));
        m_label->setFixedWidth(200);
        m_label->setMinimumHeight(40);
        m_label->hide();
        column->addWidget(m_label);
        // Without the stretch, the layout would hand the label spare height and hide the growth.
        column->addStretch(1);
        m_reveal = new HeightReveal(m_label, kDurationMs);
        m_window.show();
        // Waits until the window is exposed so the animation runs against real geometry.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    QWidget m_window;
    QLabel* m_label = nullptr;
    HeightReveal* m_reveal = nullptr;
};

TEST_F(HeightRevealTest, GrowsIntoViewAndShrinksOutOfIt) {
    m_reveal->setShown(true);
    EXPECT_TRUE(m_label->isVisible());
    // About a third of the way in, the label must be visible yet still below its final 40.
    QTest::qWait(kDurationMs / 3);
    EXPECT_TRUE(m_reveal->isAnimating());
    EXPECT_LT(m_label->height(), 40) << "still growing";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_reveal->isAnimating(); }, kDurationMs + 500));
    // A short pause lets the layout apply the final height after the animation stops.
    QTest::qWait(20);
    EXPECT_GE(m_label->height(), 40);
    // Once shown, no height cap is left behind.
    EXPECT_EQ(m_label->maximumHeight(), QWIDGETSIZE_MAX) << "free to follow its content again";

    m_reveal->setShown(false);
    // Hiding is animated too, so the widget stays visible until it has shrunk.
    EXPECT_TRUE(m_label->isVisible()) << "it shrinks before it goes";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_label->isVisible(); }, kDurationMs + 500));
    EXPECT_FALSE(m_reveal->isShown());
}

TEST_F(HeightRevealTest, AChangeOfMindTurnsBackFromWhereItIs) {
    m_reveal->setShown(true);
    // Halfway through growing, the reveal is reversed.
    QTest::qWait(kDurationMs / 2);
    m_reveal->setShown(false);
    EXPECT_TRUE(m_label->isVisible());
    // Reversing starts from the current, partial height instead of dropping to zero.
    EXPECT_GT(m_label->maximumHeight(), 0) << "no jump back to nothing";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_label->isVisible(); }, kDurationMs + 500));

    // Hiding what is already hidden does nothing; showing again starts from nothing.
    m_reveal->setShown(false);
    // A second hide of an already hidden label changes nothing.
    EXPECT_FALSE(m_label->isVisible());
    m_reveal->setShown(true);
    EXPECT_TRUE(m_reveal->isShown());
    // A fresh show starts from a height cap of at most 1.
    EXPECT_LE(m_label->maximumHeight(), 1);
}

}  // namespace
}  // namespace veyra
