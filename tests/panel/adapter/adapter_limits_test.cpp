// The size caps of the adapter's clients, against the demo backend answering filler of a given
// size (sent without a declared length, so the cap is met while reading).
#include "adapter_fixture.h"

#include "panel/subscription/subscription_fetcher.h"
#include "support/coro_test.h"

#include <gmock/gmock.h>

namespace veyra {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

demo::DemoFault filler(qint64 bytes) {
    demo::DemoFault fault;
    fault.bodyBytes = bytes;
    return fault;
}

struct CapCase {
    const char* name;
    qint64 bytes;
    bool tooLarge;
};

using PanelLimitTest = AdapterTest;

TEST_F(PanelLimitTest, APanelAnswerOverOneMebibyteIsAbandoned) {
    static_assert(VexlAdapter::kMaxPanelResponseBytes == 1024 * 1024);
    const CapCase cases[] = {
        {"at the cap", VexlAdapter::kMaxPanelResponseBytes, false},
        {"one byte over", VexlAdapter::kMaxPanelResponseBytes + 1, true},
    };
    const auto adapter = makeAdapter();
    signIn(*adapter);
    for (const CapCase& c : cases) {
        SCOPED_TRACE(c.name);
        setFault(QStringLiteral("/api/v1/getuserinfo"), filler(c.bytes));

        if (c.tooLarge) {
            const auto error = expectThrows<HttpError>(adapter->getUserInfo());
            ASSERT_TRUE(error);
            EXPECT_EQ(error->kind(), HttpError::Kind::BadResponse);
            EXPECT_EQ(error->message(), QStringLiteral("服务器响应过大"));
            EXPECT_FALSE(error->response());
        } else {
            // Read whole, then refused for what it is: text, not the panel's JSON.
            const auto error = expectThrows<AppError>(adapter->getUserInfo());
            ASSERT_TRUE(error);
            EXPECT_NE(error->message(), QStringLiteral("服务器响应过大"));
        }
    }
}

using SubscriptionLimitTest = AdapterTest;

TEST_F(SubscriptionLimitTest, ASubscriptionOverThirtyTwoMebibytesIsAbandoned) {
    static_assert(SubscriptionFetcher::kMaxSubscriptionBytes == 32 * 1024 * 1024);
    const CapCase cases[] = {
        {"at the cap", SubscriptionFetcher::kMaxSubscriptionBytes, false},
        {"one byte over", SubscriptionFetcher::kMaxSubscriptionBytes + 1, true},
    };
    signIn(*makeAdapter());
    for (const CapCase& c : cases) {
        SCOPED_TRACE(c.name);
        setFault(QStringLiteral("/sumapi/*"), filler(c.bytes));
        const auto adapter = makeAdapter();

        const auto error = expectThrows<AppError>(adapter->getEncryptedSubscription());

        ASSERT_TRUE(error);
        if (c.tooLarge) {
            // Both rounds (direct, then through the ordinary client) stop at the cap.
            EXPECT_EQ(error->message(), QStringLiteral("所有订阅域名均不可达（服务器响应过大）"));
        } else {
            // Read whole, then refused for what it is: not encrypted.
            EXPECT_THAT(error->message().toStdString(), Not(HasSubstr("服务器响应过大")));
            EXPECT_THAT(error->message().toStdString(), HasSubstr("订阅服务器返回明文"));
        }
    }
}

}  // namespace
}  // namespace veyra
