#pragma once

#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <utility>

namespace veyra {

// Default wait for something the event loop brings about (an animation, a child process, a
// loopback reply): generous, because the machine running the tests may be loaded.
inline constexpr std::chrono::milliseconds kEventuallyLimit{10000};

// Runs the event loop until the condition holds or the limit has passed. Meant for
// EXPECT_TRUE/ASSERT_TRUE, whose failure then names the condition and the limit that ran out:
//   ASSERT_TRUE(eventually([&] { return dialog.isNull(); }));
// (Qt's own test macros cannot fail a GoogleTest test: they only return from it.)
template <class Condition>
::testing::AssertionResult eventually(Condition&& condition,
                                      std::chrono::milliseconds limit = kEventuallyLimit) {
    if (QTest::qWaitFor(std::forward<Condition>(condition), static_cast<int>(limit.count()))) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "still false after " << limit.count() << " ms";
}

}  // namespace veyra
