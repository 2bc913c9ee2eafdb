/*
 * Tests usage levels and UsageBar. A fraction above 0.7 is high and above 0.9 is critical, and the
 * exact boundaries stay at the lower level. Each level maps to its own scheme colour: primary,
 * warning and error. UsageBar clamps the fraction it stores into [0, 1], stores NaN as 0, and
 * reports the level for the stored value.
 */
#include <gmock/gmock.h>

#include <limits>

#include "components/theme.h"
#include "components/usage_bar.h"

namespace veyra {
namespace {

TEST(UsageLevelTest, ThresholdsAreStrictlyAboveSevenAndNineTenths) {
    struct Case {
        double fraction;
        UsageLevel level;
    };
    // Exactly 0.7 is still normal and exactly 0.9 is still high, while 1.5, beyond full, is
    // critical.
    const Case cases[] = {
        {0.0, UsageLevel::normal},      {0.5, UsageLevel::normal},   {0.7, UsageLevel::normal},
        {0.7001, UsageLevel::high},     {0.85, UsageLevel::high},    {0.9, UsageLevel::high},
        {0.9001, UsageLevel::critical}, {1.0, UsageLevel::critical}, {1.5, UsageLevel::critical},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(usageLevel(c.fraction), c.level) << c.fraction;
    }
}

TEST(UsageLevelTest, EachLevelHasItsOwnColour) {
    // The colours come from the current theme's scheme.
    const ColorScheme& s = Theme::colors();
    EXPECT_EQ(usageColor(UsageLevel::normal, s), s.primary);
    EXPECT_EQ(usageColor(UsageLevel::high, s), s.warning);
    EXPECT_EQ(usageColor(UsageLevel::critical, s), s.error);
    EXPECT_NE(s.warning, s.error);
    EXPECT_NE(s.warning, s.primary);
}

TEST(UsageBarTest, ClampsTheFraction) {
    UsageBar bar;
    bar.setFraction(1.7);
    EXPECT_EQ(bar.fraction(), 1.0);
    bar.setFraction(-0.2);
    EXPECT_EQ(bar.fraction(), 0.0);
    // A NaN fraction is stored as 0.0 and is not passed through.
    bar.setFraction(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(bar.fraction(), 0.0);
    bar.setFraction(0.95);
    // 0.95 is above 0.9, so the bar reports critical.
    EXPECT_EQ(bar.level(), UsageLevel::critical);
}

}  // namespace
}  // namespace veyra
