/*
 * Tests JsonRead, which reads typed fields from one JSON object. Errors are reported as the record
 * name followed by the key, for example "Rec.key". integerValue accepts integers and reals with no
 * fractional part that fit in 64 bits. The named readers treat null the same as a missing key:
 * they return the given default or nullopt, or report the key as missing when no default exists. A
 * present value of the wrong kind always fails. The constructor refuses anything that is not an
 * object, and readFlag is true only for the value one.
 */
#include "panel/models/json_read.h"
#include "record_test_support.h"

#include <gmock/gmock.h>

#include <functional>

namespace veyra {
namespace {

using test::formatErrorOf;
using test::formatMessage;
using test::json;

struct IntegerCase {
    const char* value;  // JSON text
    std::optional<qint64> expected;
};

// Lets gtest show a failing parameter by its JSON text.
void PrintTo(const IntegerCase& c, std::ostream* out) {
    *out << c.value;
}

class IntegerValueTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerValueTest, AcceptsIntegersAndIntegralRealsOnly) {
    EXPECT_EQ(JsonRead::integerValue(json(GetParam().value)), GetParam().expected);
}

// 9223372036854775807 is INT64_MAX and is kept, while one more overflows to nullopt, as does
// UINT64_MAX (18446744073709551615). 9.3e18 is a whole real but lies above INT64_MAX, which is
// about 9.22e18. 1e3 becomes 1000. The minimum is written as -9223372036854775807LL - 1 because
// 9223372036854775808 does not fit in a long long before it is negated.
INSTANTIATE_TEST_SUITE_P(
    Values, IntegerValueTest,
    ::testing::Values(IntegerCase{"0", 0}, IntegerCase{"-7", -7}, IntegerCase{"1.0", 1},
                      IntegerCase{"-2.0", -2}, IntegerCase{"1e3", 1000},
                      IntegerCase{"9223372036854775807", 9223372036854775807LL},
                      IntegerCase{"-9223372036854775808", -9223372036854775807LL - 1},
                      IntegerCase{"9223372036854775808", std::nullopt},
                      IntegerCase{"18446744073709551615", std::nullopt},
                      IntegerCase{"9.3e18", std::nullopt}, IntegerCase{"1.5", std::nullopt},
                      IntegerCase{"\"1\"", std::nullopt}, IntegerCase{"true", std::nullopt},
                      IntegerCase{"null", std::nullopt}, IntegerCase{"[1]", std::nullopt}));

class JsonReadTest : public ::testing::Test {
protected:
    // One key for each JSON kind. m_in is built from m_object, and members are initialised in
    // declaration order, so m_object must stay declared first.
    const Json m_object = json(R"({"n": 3, "r": 2.5, "s": "x", "b": true, "nul": null,
        "list": ["a", "b"], "mixed": ["a", 1], "obj": {}})");
    const JsonRead m_in{m_object, QStringLiteral("Rec")};
};

// A required read of a null gives the same missing-key message as a key that does not exist
// ("gone").
TEST_F(JsonReadTest, NullCountsAsAbsent) {
    EXPECT_FALSE(m_in.has("nul"));
    EXPECT_EQ(m_in.readInt("nul", 4), 4);
    EXPECT_EQ(m_in.readOptionalString("nul"), std::nullopt);
    EXPECT_EQ(m_in.readOptionalObject("nul"), nullptr);
    EXPECT_EQ(formatErrorOf([&] { m_in.readString("nul"); }), formatMessage("Rec.nul 缺失"));
    EXPECT_EQ(formatErrorOf([&] { m_in.readInt("gone"); }), formatMessage("Rec.gone 缺失"));
}

TEST_F(JsonReadTest, ReadsEachKindAndNamesTheKeyOfAWrongOne) {
    EXPECT_EQ(m_in.readInt("n"), 3);
    EXPECT_DOUBLE_EQ(m_in.readNumber("r", 0), 2.5);
    // readNumber accepts an integer as well as a real.
    EXPECT_DOUBLE_EQ(m_in.readNumber("n", 0), 3.0);
    EXPECT_EQ(m_in.readString("s"), QStringLiteral("x"));
    EXPECT_TRUE(m_in.readBool("b", false));
    EXPECT_EQ(m_in.readStringList("list"), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_NE(m_in.readOptionalObject("obj"), nullptr);

    // std::function lets lambdas of different types share one array. The readInt("s", 0) row shows
    // that a default covers only an absent key, never a wrongly typed one.
    const struct {
        std::function<void()> read;
        const char* message;
    } wrong[] = {
        {[&] { m_in.readInt("r"); }, "Rec.r 应为整数"},
        {[&] { m_in.readInt("s", 0); }, "Rec.s 应为整数"},
        {[&] { m_in.readNumber("s", 0); }, "Rec.s 应为数字"},
        {[&] { m_in.readString("n"); }, "Rec.n 应为字符串"},
        {[&] { m_in.readBool("n", false); }, "Rec.n 应为布尔值"},
        {[&] { m_in.readStringList("mixed"); }, "Rec.mixed 应为字符串列表"},
        {[&] { m_in.readOptionalArray("obj"); }, "Rec.obj 应为列表"},
        {[&] { m_in.readOptionalObject("list"); }, "Rec.list 应为对象"},
    };
    for (const auto& row : wrong) {
        EXPECT_EQ(formatErrorOf(row.read), formatMessage(row.message));
    }
}

TEST(JsonReadConstruction, RefusesAValueThatIsNotAnObject) {
    const Json list = json("[1]");
    EXPECT_EQ(formatErrorOf([&] { JsonRead(list, QStringLiteral("Rec")); }),
              formatMessage("Rec 应为对象"));
}

// 1.0 counts as one, while 2, 0 and an absent key all read as false.
TEST(JsonReadFlag, IsTrueOnlyForOne) {
    const Json object = json(R"({"one": 1, "oneReal": 1.0, "two": 2, "zero": 0})");
    const JsonRead in(object, QStringLiteral("Rec"));
    EXPECT_TRUE(in.readFlag("one"));
    EXPECT_TRUE(in.readFlag("oneReal"));
    EXPECT_FALSE(in.readFlag("two"));
    EXPECT_FALSE(in.readFlag("zero"));
    EXPECT_FALSE(in.readFlag("absent"));
}

}  // namespace
}  // namespace veyra
