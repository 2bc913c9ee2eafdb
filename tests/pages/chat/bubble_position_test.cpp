/*
 * Tests BubblePosition, the vertical place of the chat bubble in a window of a given height and
 * bottom inset. The first layout places the bubble 160 px above the inset and stores that top.
 * Later layouts keep the stored top but pull it into the range 0 to maxTop, and drags move it
 * within that range. preview returns a position without choosing or storing one. The cases show
 * maxTop as height − 72 − inset, never below 0.
 */
#include "pages/chat/bubble_position.h"

#include <gtest/gtest.h>

namespace veyra {
namespace {

TEST(BubblePosition, FirstLayoutSits160AboveTheBottomInset) {
    BubblePosition position;
    EXPECT_FALSE(position.top().has_value());
    // 680 − 160 − 0 = 520, and that top is now stored; with a 34 px inset it is 680 − 160 − 34 =
    // 486.
    EXPECT_EQ(position.layout(680, 0), 520);
    EXPECT_EQ(position.top(), 520);
    BubblePosition inset;
    EXPECT_EQ(inset.layout(680, 34), 486);
}

TEST(BubblePosition, APreviewChoosesNothing) {
    BubblePosition position;
    // With no stored top, 100 − 160 falls below zero and is clamped to 0; nothing is stored.
    EXPECT_EQ(position.preview(100, 0), 0);
    EXPECT_FALSE(position.top().has_value());
    EXPECT_EQ(position.layout(680, 0), 520) << "the first real layout still chooses";
    // The stored 520 is clamped to 400 − 72 = 328 for the preview only, so top() stays 520.
    EXPECT_EQ(position.preview(400, 0), 328);
    EXPECT_EQ(position.top(), 520);
}

TEST(BubblePosition, KeepsItsPlaceAcrossLayoutsAndIsPulledBackIntoRange) {
    BubblePosition position;
    position.layout(680, 0);
    // 520 − 300 = 220, which is inside the range and is stored.
    EXPECT_EQ(position.dragBy(-300), 220);
    EXPECT_EQ(position.layout(900, 0), 220) << "a taller window keeps it where it was";
    // The drag stops at maxTop, 900 − 72 = 828.
    EXPECT_EQ(position.dragBy(10000), 900 - 72);
    // 828 is pulled back to 328 and stored, so growing back to 680 keeps 328.
    EXPECT_EQ(position.layout(400, 0), 400 - 72) << "a smaller window pulls it back";
    EXPECT_EQ(position.layout(680, 0), 400 - 72);
}

TEST(BubblePosition, DragsAreClampedToTheWindow) {
    // Every case starts at 520 in a 680 window, where maxTop is 608: +88 reaches it exactly, +89
    // stops there, and an inset of 20 lowers it to 588.
    const struct {
        int height;
        int inset;
        int drag;
        int expected;
    } cases[] = {
        {680, 0, -10000, 0}, {680, 0, 10000, 608}, {680, 20, 10000, 588}, {680, 0, 30, 550},
        {680, 0, -30, 490},  {680, 0, 88, 608},    {680, 0, 89, 608},
    };
    for (const auto& c : cases) {
        BubblePosition position;
        position.layout(c.height, c.inset);
        EXPECT_EQ(position.dragBy(c.drag), c.expected) << c.height << " " << c.drag;
    }
}

TEST(BubblePosition, ATinyWindowNeverInvertsTheRange) {
    // Below 72 px maxTop is 0; at 100 the first top, 100 − 160, clamps to 0, with maxTop 28.
    for (int height : {0, 10, 71, 72, 100, 159}) {
        BubblePosition position;
        const int top = position.layout(height, 0);
        EXPECT_GE(top, 0) << height;
        EXPECT_LE(top, BubblePosition::maxTop(height, 0)) << height;
        EXPECT_EQ(position.dragBy(-50), 0);
        EXPECT_EQ(position.dragBy(500), BubblePosition::maxTop(height, 0));
    }
    // 50 − 72 and 100 − 72 − 40 are both negative, so maxTop returns 0 rather than a negative
    // bound.
    EXPECT_EQ(BubblePosition::maxTop(50, 0), 0);
    EXPECT_EQ(BubblePosition::maxTop(100, 40), 0);
}

}  // namespace
}  // namespace veyra
