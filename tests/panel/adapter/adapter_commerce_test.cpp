#include "adapter_fixture.h"

#include "panel/adapters/panel_errors.h"
#include "support/coro_test.h"

namespace veyra {
namespace {

TEST(CommerceRulesTest, PeriodFromItemNameThenPosition) {
    const struct {
        QString name;
        qsizetype position;
        SubscriptionPeriod period;
    } cases[] = {
        {QStringLiteral("月付"), 3, SubscriptionPeriod::monthly},
        {QStringLiteral("半年付"), 0, SubscriptionPeriod::halfYearly},
        {QStringLiteral("年付"), 0, SubscriptionPeriod::yearly},
        {QStringLiteral("12个月"), 0, SubscriptionPeriod::yearly},
        {QStringLiteral("两年付"), 0, SubscriptionPeriod::twoYearly},
        {QStringLiteral("季付"), 0, SubscriptionPeriod::quarterly},
        {QStringLiteral("Plan"), 1, SubscriptionPeriod::quarterly},
        {QString(), 5, SubscriptionPeriod::onetime},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VexlAdapter::detectPeriod(c.name, c.position), c.period)
            << c.name.toStdString() << " at " << c.position;
    }
}

TEST(CommerceRulesTest, PriceAndDateTexts) {
    EXPECT_EQ(VexlAdapter::parsePriceFen(QStringLiteral("¥19.90")), 1990);
    EXPECT_EQ(VexlAdapter::parsePriceFen(QStringLiteral("免费")), 0);
    EXPECT_EQ(VexlAdapter::parseDatetime(QString()), 0);
    EXPECT_EQ(VexlAdapter::parseDatetime(QStringLiteral("not a date")), 0);
    EXPECT_EQ(VexlAdapter::orderReference(12, SubscriptionPeriod::monthly),
              QStringLiteral("12:monthly"));
}

using CommerceTest = AdapterTest;

TEST_F(CommerceTest, CheckoutRefusesReferencesItCannotResolve) {
    const auto adapter = makeAdapter();
    const auto expired = expectThrows<PanelRequestError>(
        adapter->checkout(VexlAdapter::orderReference(12, SubscriptionPeriod::monthly), 0));
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->message(), QStringLiteral("商品信息已过期，请退出商店页重新进入"));
    EXPECT_TRUE(expectThrows<NumberFormatError>(adapter->checkout(QStringLiteral("x:monthly"), 0)));
    EXPECT_TRUE(expectThrows<NumberFormatError>(adapter->checkout(QStringLiteral("abc"), 0)));
}

}  // namespace
}  // namespace veyra
