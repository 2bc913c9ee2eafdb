/*
 * Tests UnixQuitSignals: a raised SIGTERM, SIGINT or SIGHUP reaches quitRequested with its signal
 * number only once the event loop runs, only the first of two live instances is active, and
 * destroying the active one puts back the handler installed before it.
 */
#include "platform/system/unix_quit_signals.h"

#include <QSignalSpy>

#include <gmock/gmock.h>

#include <csignal>

namespace veyra {
namespace {

class UnixQuitSignalsTest : public ::testing::TestWithParam<int> {};

TEST_P(UnixQuitSignalsTest, SignalArrivesOnTheEventLoop) {
    UnixQuitSignals quitSignals;
    ASSERT_TRUE(quitSignals.isActive());
    QSignalSpy spy(&quitSignals, &UnixQuitSignals::quitRequested);

    ASSERT_EQ(std::raise(GetParam()), 0);
    // Delivered by the loop, never from inside the handler.
    EXPECT_EQ(spy.count(), 0);
    // wait() spins the event loop for up to 10 seconds until the signal is emitted.
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(QuitSignals, UnixQuitSignalsTest,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST(UnixQuitSignals, OneInstanceAtATimeAndPreviousHandlersComeBack) {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction before = {};
    // SIG_IGN is installed first, so reading it back after both instances are gone shows the
    // earlier handler returned.
    ASSERT_EQ(::sigaction(SIGHUP, &ignore, &before), 0);
    {
        UnixQuitSignals first;
        UnixQuitSignals second;
        EXPECT_TRUE(first.isActive());
        EXPECT_FALSE(second.isActive());
    }
    struct sigaction after = {};
    ASSERT_EQ(::sigaction(SIGHUP, &before, &after), 0);
    EXPECT_EQ(after.sa_handler, SIG_IGN);

    // A later instance works again.
    UnixQuitSignals again;
    EXPECT_TRUE(again.isActive());
}

}  // namespace
}  // namespace veyra
