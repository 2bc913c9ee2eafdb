#include "net/http_types.h"
#include "support/coro_test.h"

#include <QCoroSignal>
#include <QCoroTimer>

namespace veyra {
namespace {

using namespace std::chrono_literals;

QCoro::Task<int> answerLater(int value) {
    co_await QCoro::sleepFor(10ms);
    co_return value;
}

QCoro::Task<> failLater() {
    co_await QCoro::sleepFor(10ms);
    throw AppError(QStringLiteral("失败"));
}

QCoro::Task<> waitFor(CancelToken* token) {
    co_await qCoro(token, &CancelToken::cancelled);
}

TEST(CoroHelpersTest, AwaitReturnsTheValueOrRethrows) {
    EXPECT_EQ(await(answerLater(7)), 7);
    EXPECT_THROW(await(failLater()), AppError);

    const auto error = expectThrows<AppError>(failLater());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(), QStringLiteral("失败"));
}

TEST(CoroHelpersTest, AwaitGivesUpOnATaskThatNeverEnds) {
    CancelToken token;
    EXPECT_THROW(await(waitFor(&token), 50ms), AwaitTimedOut);
    token.cancel();  // lets the abandoned task finish
}

}  // namespace
}  // namespace veyra
