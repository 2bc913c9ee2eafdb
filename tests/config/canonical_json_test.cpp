/*
 * Tests canonicalJson, which writes a Json value as one fixed text. The output has no whitespace,
 * object keys sorted by UTF-16 code units with the last duplicate kept, arrays in their given
 * order, escapes only where required using lowercase hex, integers as written, and doubles in
 * shortest round-trip form with ".0" on whole values and exponents below 1e-6 or from 1e21. Values
 * that JSON cannot carry throw AppError. The table runs as one named parameterised test per case.
 */
#include "core/canonical_json.h"
#include "core/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace veyra {
namespace {

struct CanonicalCase {
    const char* name;
    const char* json;  // parsed with the app's JSON reader
    const char* canonical;
};

// Each row gives the input text as parsed by Json::parse and the exact expected output, which is
// compared byte for byte.
const CanonicalCase kCases[] = {
    {"KeysSorted", R"({"b": 1, "a": 2})", R"({"a":2,"b":1})"},
    {"PrefixSortsFirst", R"({"ab": 1, "a": 2, "": 3})", R"({"":3,"a":2,"ab":1})"},
    {"UppercaseBeforeLowercase", R"({"a": 1, "B": 2, "_": 3})", R"({"B":2,"_":3,"a":1})"},
    // U+FF01 against U+1F600: UTF-8 bytes put the emoji last (EF.. < F0..), UTF-16 code units
    // put it first (D83D < FF01).
    {"Utf16NotUtf8Order", "{\"\\uff01\": 1, \"\\ud83d\\ude00\": 2, \"z\": 3}",
     "{\"z\":3,\"\xF0\x9F\x98\x80\":2,\"\xEF\xBC\x81\":1}"},
    {"NestedSortedListsKept", R"({"z": [3, 1, {"y": null, "x": true}], "m": {"b": {}, "a": []}})",
     R"({"m":{"a":[],"b":{}},"z":[3,1,{"x":true,"y":null}]})"},
    {"Literals", R"([true, false, null, {}, []])", R"([true,false,null,{},[]])"},
    {"NamedEscapes", R"(["\"\\\b\f\n\r\t"])", R"(["\"\\\b\f\n\r\t"])"},
    {"OtherControlsLowercaseHex", R"(["\u0000\u0001\u001f\u001F\u000b"])",
     R"(["\u0000\u0001\u001f\u001f\u000b"])"},
    {"SolidusDelAndNonAsciiUnchanged", R"(["\/ /\u007f\u00e9\u2028\ud83d\ude00"])",
     "[\"/ /\x7F\xC3\xA9\xE2\x80\xA8\xF0\x9F\x98\x80\"]"},
    {"Integers", R"([0, 1, -5, 9223372036854775807, -9223372036854775808, 18446744073709551615])",
     R"([0,1,-5,9223372036854775807,-9223372036854775808,18446744073709551615])"},
    {"WholeDoublesKeepAFraction", R"([1.0, -2.0, 1e2, 1E+2, 0.0, -0.0, 1e20])",
     R"([1.0,-2.0,100.0,100.0,0.0,-0.0,100000000000000000000.0])"},
    {"Fractions", R"([0.5, 123.456, -0.25, 0.1, 1.5e-3, 0.000001, 0.000123])",
     R"([0.5,123.456,-0.25,0.1,0.0015,0.000001,0.000123])"},
    {"ExponentsBelow1eMinus6AndFrom1e21",
     R"([1e-7, 0.0000001, 1.5e21, 1e21, -1.5e-7, 1.2345678901234568e20, 5e-324, 1.7976931348623157e308])",
     R"([1e-7,1e-7,1.5e+21,1e+21,-1.5e-7,123456789012345680000.0,5e-324,1.7976931348623157e+308])"},
    {"ShortestRoundTrip", R"([0.30000000000000004, 2.5e-5, 100.5])",
     R"([0.30000000000000004,0.000025,100.5])"},
    {"DuplicateKeyLastWins", R"({"a": 1, "a": 2})", R"({"a":2})"},
};

// Without PrintTo, gtest would print a failing case's parameter as raw struct bytes; this prints
// the input JSON instead.
void PrintTo(const CanonicalCase& c, std::ostream* out) {
    *out << c.json;
}

class CanonicalJsonTable : public testing::TestWithParam<CanonicalCase> {};

TEST_P(CanonicalJsonTable, WritesTheCanonicalText) {
    const CanonicalCase& c = GetParam();
    EXPECT_EQ(canonicalJson(Json::parse(c.json)), std::string(c.canonical));
}

// The case's name becomes the test's suffix, so every name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Cases, CanonicalJsonTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanonicalJson, IntegersAndDoublesOfTheSameValueDiffer) {
    // An integer 1 and a double 1.0 produce different text, so the number type chosen by the
    // parser changes the canonical output.
    EXPECT_EQ(canonicalJson(Json::parse("{\"n\":1}")), "{\"n\":1}");
    EXPECT_EQ(canonicalJson(Json::parse("{\"n\":1.0}")), "{\"n\":1.0}");
}

TEST(CanonicalJson, EscapesSurrogatesThatStandAlone) {
    // Strings built in code may hold surrogates encoded on their own (ED A0 80 is U+D800).
    Json value = Json::array();
    value.push_back("a\xED\xA0\x80z");            // lone high surrogate
    value.push_back("\xED\xB0\x80");              // lone low surrogate
    value.push_back("\xED\xA0\xBD\xED\xB8\x80");  // a pair spelled as two halves: one character
    EXPECT_EQ(canonicalJson(value), "[\"a\\ud800z\",\"\\udc00\",\"\xF0\x9F\x98\x80\"]");
}

TEST(CanonicalJson, RefusesWhatJsonCannotCarry) {
    // NaN, infinity, invalid or overlong or truncated UTF-8, binary data and an invalid object key
    // must each throw.
    const Json cases[] = {
        Json(std::numeric_limits<double>::quiet_NaN()),
        Json(std::numeric_limits<double>::infinity()),
        Json("\xFF"),
        Json("\xC0\x80"),  // overlong NUL
        Json("\xE2\x82"),  // cut short
        Json::binary({1, 2}),
        Json::object({{"\xF8", 1}}),
    };
    for (const Json& value : cases) {
        // The value's type name is added to the failure message, since the cases cannot be printed
        // as JSON.
        EXPECT_THROW(canonicalJson(value), AppError) << value.type_name();
    }
}

}  // namespace
}  // namespace veyra
