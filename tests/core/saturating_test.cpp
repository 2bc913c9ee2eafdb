#include "core/saturating.h"

#include <gtest/gtest.h>

#include <limits>

namespace veyra {
namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Saturating, DoublesTruncateAndStopAtTheEndsOfTheRange) {
    const struct {
        double value;
        qint64 expected;
    } cases[] = {
        {1.9, 1},
        {-1.9, -1},
        {9007199254740992.0, 9007199254740992},        // 2^53
        {9223372036854774784.0, 9223372036854774784},  // the largest double below 2^63
        {9223372036854775808.0, kMax},                 // 2^63
        {1e300, kMax},
        {kInf, kMax},
        {-9223372036854775808.0, kMin},  // -2^63 fits exactly
        {-1e300, kMin},
        {-kInf, kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(saturatingInt64(c.value), c.expected) << c.value;
    }
}

TEST(Saturating, JsonNumbersOfEveryKind) {
    const struct {
        const char* json;
        qint64 expected;
    } cases[] = {
        {"42", 42},
        {"-42", -42},
        {"9223372036854775807", kMax},
        {"9223372036854775808", kMax},   // unsigned, one past
        {"18446744073709551615", kMax},  // unsigned, the largest
        {"-9223372036854775808", kMin},
        {"99999999999999999999999", kMax},  // read as a double
        {"-99999999999999999999999", kMin},
        {"2.5", 2},
        {"\"7\"", 0},
        {"null", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(saturatingInt64(Json::parse(c.json)), c.expected) << c.json;
    }
}

TEST(Saturating, ProductsStopAtTheEndsOfTheRange) {
    const qint64 gibibyte = qint64{1} << 30;
    const struct {
        qint64 a;
        qint64 b;
        qint64 expected;
    } cases[] = {
        {100, gibibyte, 100 * gibibyte},
        {(qint64{1} << 33) - 1, gibibyte, ((qint64{1} << 33) - 1) * gibibyte},  // still fits
        {qint64{1} << 33, gibibyte, kMax},
        {kMax, gibibyte, kMax},
        {-(qint64{1} << 33) - 1, gibibyte, kMin},
        {kMin, -1, kMax},
        {0, kMax, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(saturatingMultiply(c.a, c.b), c.expected) << c.a << " x " << c.b;
    }
}

}  // namespace
}  // namespace veyra
