/*
 * Tests BoundedYamlReader, which turns YAML bytes into Json while enforcing the YamlReadLimits
 * bounds on size, nesting depth and the number of values that alias expansion produces. The read
 * helper passes a string through a reader built with the given limits. failureOf expects that read
 * to throw SubscriptionError and returns its message, and records a test failure if the read
 * succeeds instead. billionLaughs builds a short text whose expansion grows tenfold per level. The
 * tests cover core-schema scalar typing, key order, alias expansion, duplicate keys, empty
 * documents, malformed input and each bound.
 */
#include "panel/subscription/bounded_yaml_reader.h"
#include "panel/subscription/subscription_error.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

namespace veyra {
namespace {

using ::testing::HasSubstr;

// Default-constructed limits are the reader's defaults. The size passed is the string's byte
// count, so multibyte UTF-8 text is measured in bytes, not characters.
Json read(const std::string& text, YamlReadLimits limits = {}) {
    return BoundedYamlReader(limits).read(QByteArrayView(text.data(), qsizetype(text.size())));
}

std::string failureOf(const std::string& text, YamlReadLimits limits = {}) {
    try {
        read(text, limits);
    } catch (const SubscriptionError& error) {
        return error.message().toStdString();
    }
    // Returning an empty string after ADD_FAILURE also makes any caller that compares against a
    // non-empty message fail.
    ADD_FAILURE() << "read succeeded";
    return {};
}

// Each level holds ten aliases of the one below: 10^levels values once expanded.
std::string billionLaughs(int levels) {
    // Level 0 anchors ten scalars and each later level aliases the one below ten times. For
    // example, levels = 2 gives l2 as 10 lists of 10 lists of 10 "lol", which is 1000 leaves.
    std::string text = "l0: &l0 [lol, lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
    for (int level = 1; level <= levels; ++level) {
        const std::string below = "*l" + std::to_string(level - 1);
        text += "l" + std::to_string(level) + ": &l" + std::to_string(level) + " [";
        for (int i = 0; i < 10; ++i) {
            // The separator goes before every alias except the first, producing "[*l0, *l0, ...]".
            text += (i ? ", " : "") + below;
        }
        text += "]\n";
    }
    return text;
}

TEST(BoundedYamlReaderTest, ReadsScalarsUnderTheCoreSchema) {
    // Each case checks the Json type as well as the value. Json equality can treat numbers of
    // different types as equal, so without the type check 1000 and 1000.0 could not be told apart.
    // The table fixes several rules: 99999999999999999999 overflows int64 and becomes the double
    // 1e20, "yes" stays a string, "0x" with no digits is a string, and "12:30" is not read as a
    // number.
    struct Case {
        const char* yaml;
        Json expected;
    };
    const Case cases[] = {
        {"443", 443},
        {"\"443\"", "443"},
        {"'443'", "443"},
        {"-12", -12},
        {"+7", 7},
        {"0x1F", 31},
        {"0o17", 15},
        {"99999999999999999999", 1e20},
        {"1.5", 1.5},
        {"1e3", 1000.0},
        {"-.inf", -std::numeric_limits<double>::infinity()},
        {"true", true},
        {"FALSE", false},
        {"yes", "yes"},
        {"~", nullptr},
        {"null", nullptr},
        {"", nullptr},
        {"!!str 12", "12"},
        {"12:30", "12:30"},
        {"1.2.3.4", "1.2.3.4"},
        {"0x", "0x"},
        {"|\n  line\n", "line\n"},
        {"香港 01", "香港 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaml);
        // Each scalar is the value of key v, so the empty case reads "v: ", which must give null.
        const Json value = read(std::string("v: ") + c.yaml)["v"];
        EXPECT_EQ(value.type(), c.expected.type());
        EXPECT_EQ(value, c.expected);
    }
    // NaN never equals itself, so .nan is checked with isnan outside the table.
    EXPECT_TRUE(std::isnan(read("v: .nan")["v"].get<double>()));
}

TEST(BoundedYamlReaderTest, KeepsKeyOrderExpandsAliasesAndLetsALaterKeyWin) {
    // Keys keep document order (z before a), the alias copy is a full expansion, the integer key 1
    // becomes the string "1", and the repeated k keeps its last value, 2.
    const Json document = read(
        "base: &b {z: 1, a: [x, y]}\n"
        "copy: *b\n"
        "1: number key\n"
        "base2: {k: 1, k: 2}\n");
    EXPECT_EQ(document.dump(), R"({"base":{"z":1,"a":["x","y"]},"copy":{"z":1,"a":["x","y"]},)"
                               R"("1":"number key","base2":{"k":2}})");

    // A mapping large enough to be indexed behaves the same way.
    std::string large = "m:\n";
    // Forty distinct keys plus a second k3 at the end: the result must still have 40 keys, with k3
    // in fourth place and holding "last". A duplicate therefore overwrites in place rather than
    // appending.
    for (int i = 0; i < 40; ++i) {
        large += "  k" + std::to_string(i) + ": " + std::to_string(i) + "\n";
    }
    large += "  k3: last\n";
    const Json map = read(large)["m"];
    std::vector<std::string> keys;
    for (const auto& item : map.items()) {
        keys.push_back(item.key());
    }
    ASSERT_EQ(keys.size(), 40u);
    EXPECT_EQ(keys[0], "k0");
    EXPECT_EQ(keys[3], "k3");
    EXPECT_EQ(map["k3"], "last");
}

TEST(BoundedYamlReaderTest, NoDocumentOrAnEmptyOneIsNull) {
    // Blank text, a comment alone, an empty explicit document and an explicit null all read as
    // null.
    for (const char* text : {"", "  \n# only a comment\n", "---\n", "~\n"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(read(text).is_null());
    }
    EXPECT_EQ(read("a: 1\n---\nb: 2\n"), Json({{"a", 1}}));  // the first document only
}

TEST(BoundedYamlReaderTest, RefusesMalformedDocumentsAndCollectionKeys) {
    // Only a syntax error is checked for the line-number form. An unknown alias gets the same
    // format prefix, and a sequence used as a key gets its own exact message.
    EXPECT_THAT(failureOf("a: [1, 2\nb: 3\n"), HasSubstr("YAML 格式错误（第"));
    EXPECT_THAT(failureOf("a: *missing\n"), HasSubstr("YAML 格式错误"));
    EXPECT_EQ(failureOf("? [a, b]\n: 1\n"), "YAML 映射的键必须是标量");
}

TEST(BoundedYamlReaderTest, StopsAnAliasBombQuicklyWithAMessage) {
    // The clock starts before billionLaughs(9) is built, so the time bound covers building the
    // text as well as refusing it.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THAT(failureOf(billionLaughs(9)), HasSubstr("订阅内容过于复杂（超过 2000000 个值）"));
    // Expanding it would take minutes and gigabytes; stopping takes a moment.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));

    // The same shape within the limit expands in full.
    const Json small = read(billionLaughs(2));
    EXPECT_EQ(small["l2"].size(), 10u);
    EXPECT_EQ(small["l2"][9][9][9], "lol");
}

TEST(BoundedYamlReaderTest, BoundsDepthAndSize) {
    // nested(n) is n opening brackets followed by n closing ones, a flow sequence n levels deep.
    // 64 levels pass and 65 fail, so the default depth limit is inclusive.
    const auto nested = [](int depth) {
        return std::string(static_cast<size_t>(depth), '[') +
               std::string(static_cast<size_t>(depth), ']');
    };
    EXPECT_NO_THROW(read(nested(64)));
    EXPECT_EQ(failureOf(nested(65)), "订阅内容嵌套过深（超过 64 层），已停止解析");
    // Deeper than the parser itself allows: still a message, not a crash.
    EXPECT_THAT(failureOf(nested(5000)), HasSubstr("订阅内容嵌套过深"));

    // One byte over 16 MiB, all '#', so the text is a single comment and only the size check can
    // reject it.
    const std::string oversized(16 * 1024 * 1024 + 1, '#');
    EXPECT_THAT(failureOf(oversized), HasSubstr("订阅内容过大"));
    YamlReadLimits small;
    small.maxBytes = 1000;
    // Exactly maxBytes passes (reading as null, since it is a comment) and one byte more fails, so
    // the size limit is inclusive too.
    EXPECT_TRUE(read(std::string(1000, '#'), small).is_null());
    EXPECT_THAT(failureOf(std::string(1001, '#'), small), HasSubstr("订阅内容过大"));
}

}  // namespace
}  // namespace veyra
