/*
 * Tests HeapTrimmer's debounce: every schedule() restarts a quiet period of kQuietMs, and exactly
 * one trim runs after the calls stop.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "platform/system/heap_trim.h"

namespace veyra {
namespace {

TEST(HeapTrimmerTest, TrimsOnceWhenABurstOfWorkHasQuietenedDown) {
    constexpr int kQuietMs = 60;
    HeapTrimmer trimmer(nullptr, kQuietMs);
    for (int i = 0; i < 4; ++i) {
        trimmer.schedule();
        // Four calls 20 ms apart: the 60 ms quiet period is never reached while they continue.
        QTest::qWait(kQuietMs / 3);
    }
    EXPECT_EQ(trimmer.trims(), 0) << "still busy: every schedule starts the quiet period again";
    // Allows up to 2000 ms for the single trim, so a slow machine does not fail the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return trimmer.trims() == 1; }, 2000));
    // Waits two more quiet periods to show that no second trim follows.
    QTest::qWait(kQuietMs * 2);
    EXPECT_EQ(trimmer.trims(), 1);
    EXPECT_FALSE(trimmer.isScheduled());
}

}  // namespace
}  // namespace veyra
