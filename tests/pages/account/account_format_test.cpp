/*
 * Checks the pure formatting helpers behind the account pages against fixed inputs, so no window
 * or backend is needed. The helpers cover dates, order error texts, receipt statuses,
 * pending-order lines, traffic sizes and the usage figures of the active plan. Only the date test
 * changes process state: it moves the local time zone and puts it back afterwards. The Order and
 * BackpackItem builders here fill the fields each case does not care about with fixed values.
 */
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include "core/error.h"
#include "net/http_types.h"
#include "pages/account/account_format.h"

namespace veyra {
namespace {

// Fixes the local zone for the date checks, east of UTC as the app's users are.
class ShanghaiTime : public ::testing::Test {
protected:
    // Sets TZ and calls tzset so the C library reads the new zone before any date is formatted.
    void SetUp() override {
        m_saved = qgetenv("TZ");
        qputenv("TZ", "Asia/Shanghai");
        tzset();
    }
    // Puts the saved TZ back. When nothing was saved, TZ is unset instead of set to an empty
    // value. The closing tzset makes later tests in the same process see the restored zone.
    void TearDown() override {
        if (m_saved.isEmpty()) {
            qunsetenv("TZ");
        } else {
            qputenv("TZ", m_saved);
        }
        tzset();
    }
    QByteArray m_saved;
};

// Epoch 0 is 08:00 on 1970-01-01 in Shanghai, so the card's date still reads 1970-01-01. The
// receipt treats 0 as no time at all and prints a dash.
TEST_F(ShanghaiTime, TheCardShowsTheEpochsLocalDateWhileTheReceiptShowsADash) {
    EXPECT_EQ(fmtDate(0), QStringLiteral("1970-01-01"));
    EXPECT_EQ(fmtDatetime(0), QStringLiteral("—"));
    // 2024-03-05 07:08 in Shanghai, zero-padded, 24-hour clock.
    EXPECT_EQ(fmtDate(1709593680), QStringLiteral("2024-03-05"));
    EXPECT_EQ(fmtDatetime(1709593680), QStringLiteral("2024-03-05 07:08"));
    // This is 43200 seconds, or twelve hours, after the previous instant, so 19:08 shows that the
    // hours run past 12.
    EXPECT_EQ(fmtDatetime(1709636880), QStringLiteral("2024-03-05 19:08"));
}

// With a body, the error carries a 400 response holding that JSON. Without one, it has no response
// at all, as when the connection itself failed.
HttpError transportError(HttpError::Kind kind, Json body = nullptr) {
    std::optional<HttpResponse> response;
    if (!body.is_null()) {
        response.emplace();
        response->status = 400;
        response->bodyKind = BodyKind::Json;
        response->json = std::move(body);
    }
    return HttpError(kind, QStringLiteral("boom"), HttpRequest{}, std::move(response));
}

// The "Exception: " prefix is dropped from an app error, and a JSON message is shown as it stands.
// A null message falls back to the generic network text. A connection failure has its own text,
// while a timeout gets the generic one.
TEST(OrdersErrorText, NamesThePanelsMessageOrTheKindOfTrouble) {
    const struct {
        std::exception_ptr failure;
        const char* text;
    } cases[] = {
        {std::make_exception_ptr(AppError(QStringLiteral("Exception: 余额不足"))), "余额不足"},
        {std::make_exception_ptr(
             transportError(HttpError::Kind::BadResponse, Json{{"message", "订单不存在"}})),
         "订单不存在"},
        {std::make_exception_ptr(
             transportError(HttpError::Kind::BadResponse, Json{{"message", nullptr}})),
         "网络错误"},
        {std::make_exception_ptr(transportError(HttpError::Kind::ConnectionError)),
         "无法连接到服务器"},
        {std::make_exception_ptr(transportError(HttpError::Kind::ReceiveTimeout)), "网络错误"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ordersErrorText(c.failure), QString::fromUtf8(c.text)) << c.text;
    }
}

// Defaults: id T1, a plan shop name, the one-time period and 1230 fen. The last field is zero.
Order order(qint64 status, std::optional<QString> shop = QStringLiteral("标准套餐 · 季付"),
            QString period = QStringLiteral("一次性"), qint64 total = 1230) {
    return Order(
        Order::Fields{QStringLiteral("T1"), std::move(shop), std::move(period), total, status, 0});
}

// Statuses 0 to 3 have their own labels and any other value reads 未知. Only 0 (pending) and 2
// (cancelled) count as unsuccessful, so 7 and -1 count as done.
TEST(OrderReceipt, UnknownStatusesAreUnknownOnTheReceiptButCountAsDone) {
    const struct {
        qint64 status;
        const char* label;
        bool success;
    } cases[] = {{0, "待支付", false}, {1, "已支付", true}, {2, "已取消", false},
                 {3, "已完成", true},  {7, "未知", true},   {-1, "未知", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(receiptStatusText(c.status), QString::fromUtf8(c.label)) << c.status;
        EXPECT_EQ(isSuccessfulOrder(order(c.status)), c.success) << c.status;
    }
    // A top-up is known by its shop name. An order with no shop is never a top-up.
    EXPECT_TRUE(isTopupOrder(order(1, QStringLiteral("余额充值"))));
    EXPECT_FALSE(isTopupOrder(order(1, std::nullopt)));
}

TEST(PendingOrderLine, NamesThePeriodByItsApiKeyElseOneTime) {
    // 1230 fen prints as ¥12.30, and a period that is not an API key is shown as given.
    // "month_price" becomes 月付 and 2500 fen becomes ¥25.00. The shop never appears in the line.
    EXPECT_EQ(pendingOrderLine(order(0)), QStringLiteral("套餐 · 一次性 · ¥12.30"));
    EXPECT_EQ(pendingOrderLine(order(0, {}, QStringLiteral("month_price"), 2500)),
              QStringLiteral("套餐 · 月付 · ¥25.00"));
}

TEST(BackpackBytes, HasNoByteUnitAboveZero) {
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {{-5, "0 B"},
                 {0, "0 B"},
                 {1, "0.0 KB"},
                 {512, "0.5 KB"},
                 {(qint64{1} << 20) - 1, "1024.0 KB"},
                 {qint64{1} << 20, "1.0 MB"},
                 {qint64{3} << 29, "1.50 GB"},
                 {qint64{2048} << 30, "2048.00 GB"}};
    for (const auto& c : cases) {
        EXPECT_EQ(backpackBytes(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
    }
}

// Only the three traffic fields are set. The plan traffic defaults to 100.
BackpackItem item(std::optional<qint64> transfer, std::optional<qint64> used,
                  qint64 planTraffic = 100) {
    BackpackItem::Fields fields;
    fields.planTraffic = planTraffic;
    fields.transferEnable = transfer;
    fields.usedTraffic = used;
    return BackpackItem(fields);
}

// A missing transfer total falls back to the plan traffic (400), and missing use counts as 0. Use
// above the total leaves 0 remaining with a full ratio. A negative total gives 0 remaining and a
// ratio of 0. Negative use keeps the whole 1000 remaining and a ratio of 0. At qint64 max,
// remaining is max-1 without overflow, and the ratio 1/max is within 1e-12 of zero.
TEST(ActiveUsage, StaysWithinItsLimitsWhateverThePanelReports) {
    const struct {
        const char* name;
        BackpackItem item;
        qint64 total, used, remaining;
        double ratio;
    } cases[] = {
        {"plain", item(1000, 250), 1000, 250, 750, 0.25},
        {"plan traffic without a transfer total", item(std::nullopt, std::nullopt, 400), 400, 0,
         400, 0.0},
        {"used above the allowance", item(1000, 5000), 1000, 5000, 0, 1.0},
        {"negative total", item(-10, 5), -10, 5, 0, 0.0},
        {"negative use", item(1000, -50), 1000, -50, 1000, 0.0},
        {"largest values", item(std::numeric_limits<qint64>::max(), 1),
         std::numeric_limits<qint64>::max(), 1, std::numeric_limits<qint64>::max() - 1, 0.0},
    };
    for (const auto& c : cases) {
        const ActiveUsage usage = activeUsage(c.item);
        EXPECT_EQ(usage.total, c.total) << c.name;
        EXPECT_EQ(usage.used, c.used) << c.name;
        EXPECT_EQ(usage.remaining, c.remaining) << c.name;
        EXPECT_NEAR(usage.ratio, c.ratio, 1e-12) << c.name;
    }
}

}  // namespace
}  // namespace veyra
