/*
 * Serializes a Json value into one fixed UTF-8 string by recursing through appendValue, with a
 * depth counter that appendObject passes on. Every string, keys included, is decoded to UTF-16 by
 * toUtf16 and written back by appendString. appendString rejoins surrogate pairs into UTF-8 and
 * escapes the rest. Keys are sorted on their UTF-16 form, so the insertion order that ordered_json
 * keeps does not reach the output. Floating numbers go through canonicalNumberText. Any refusal
 * throws AppError, and the partly built string is dropped with the exception.
 */
#include "core/canonical_json.h"

#include "core/error.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace veyra {

namespace {

// Every refusal goes through here, so callers see one AppError with a common prefix followed by
// the reason.
[[noreturn]] void fail(const char* reason) {
    throw AppError(QStringLiteral("无法生成规范 JSON：") + QString::fromUtf8(reason));
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes UTF-8 into UTF-16 code units. Surrogates encoded as three-byte sequences on their own
// are let through as the code units they name, so that they can be escaped.
std::u16string toUtf16(const std::string& text) {
    std::u16string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        char32_t cp = 0;
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead < 0x80) {
            cp = lead;
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            cp = lead & 0x1F;
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            cp = lead & 0x0F;
            length = 3;
            // low and high bound only the second byte. E0 needs A0 or above and F0 needs 90 or
            // above, which refuses overlong forms. F4 allows at most 8F, so nothing passes
            // U+10FFFF. ED keeps the full range, which is how lone surrogates get through.
            low = lead == 0xE0 ? 0xA0 : 0x80;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            cp = lead & 0x07;
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            fail("字符串不是有效的 UTF-8");
        }
        if (i + length > size) {
            fail("字符串不是有效的 UTF-8");
        }
        for (size_t j = 1; j < length; ++j) {
            const unsigned char next = bytes[i + j];
            if (!isContinuation(next) || (j == 1 && (next < low || next > high))) {
                fail("字符串不是有效的 UTF-8");
            }
            // Each continuation byte adds six bits: for E2 82 AC the value goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (next & 0x3F);
        }
        // Code points above the basic plane become a surrogate pair: U+1F600 leaves 0xF600 after
        // the subtraction, giving 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += length;
    }
    return out;
}

// Encodes one code point in one to four bytes; appendString passes it only rejoined pairs or
// single non-surrogate units.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void appendUnitEscape(std::string& out, char16_t unit) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out.push_back(kHex[(unit >> shift) & 0xF]);
    }
}

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendString(std::string& out, const std::u16string& units) {
    out.push_back('"');
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        switch (unit) {
            case u'"':
                out += "\\\"";
                continue;
            case u'\\':
                out += "\\\\";
                continue;
            case 0x08:
                out += "\\b";
                continue;
            case 0x09:
                out += "\\t";
                continue;
            case 0x0A:
                out += "\\n";
                continue;
            case 0x0C:
                out += "\\f";
                continue;
            case 0x0D:
                out += "\\r";
                continue;
            default:
                break;
        }
        if (unit < 0x20) {
            appendUnitEscape(out, unit);
        } else if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            // A high unit followed by a low one is rejoined: 0xD83D then 0xDE00 gives 0x1F600,
            // written as four UTF-8 bytes, and the low unit is skipped.
            const char32_t cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                                (static_cast<char32_t>(units[i + 1]) - 0xDC00);
            appendUtf8(out, cp);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUnitEscape(out, unit);
        } else {
            appendUtf8(out, unit);
        }
    }
    out.push_back('"');
}

// Deeper documents are refused rather than risking the stack: the text is formed before any
// signature has been checked, so the input may be hostile.
constexpr int kMaxDepth = 512;

void appendValue(std::string& out, const Json& value, int depth);

// Keys are converted once and paired with pointers into the object, which must outlive the call;
// values are then written in sorted-key order, not stored order.
void appendObject(std::string& out, const Json& object, int depth) {
    std::vector<std::pair<std::u16string, const Json*>> entries;
    entries.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it) {
        entries.emplace_back(toUtf16(it.key()), &it.value());
    }
    // char16_t is unsigned, so this is the code-unit order; a prefix sorts first.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    out.push_back('{');
    bool first = true;
    for (const auto& [key, entryValue] : entries) {
        if (!first) {
            out.push_back(',');
        }
        first = false;
        appendString(out, key);
        out.push_back(':');
        appendValue(out, *entryValue, depth + 1);
    }
    out.push_back('}');
}

void appendValue(std::string& out, const Json& value, int depth) {
    // The root is depth 0 and each object member or array element adds one, so a value reached at
    // depth 513 throws before any of it is written.
    if (depth > kMaxDepth) {
        fail("嵌套层数过多");
    }
    switch (value.type()) {
        case Json::value_t::object:
            appendObject(out, value, depth);
            return;
        case Json::value_t::array: {
            out.push_back('[');
            bool first = true;
            for (const Json& element : value) {
                if (!first) {
                    out.push_back(',');
                }
                first = false;
                appendValue(out, element, depth + 1);
            }
            out.push_back(']');
            return;
        }
        case Json::value_t::string:
            appendString(out, toUtf16(value.get_ref<const std::string&>()));
            return;
        // Integers keep plain decimal, so an integer 1 prints as 1 while a float 1.0 prints as
        // 1.0, and the two kinds stay apart.
        case Json::value_t::number_integer:
            out += std::to_string(value.get<std::int64_t>());
            return;
        case Json::value_t::number_unsigned:
            out += std::to_string(value.get<std::uint64_t>());
            return;
        case Json::value_t::number_float:
            out += canonicalNumberText(value.get<double>());
            return;
        case Json::value_t::boolean:
            out += value.get<bool>() ? "true" : "false";
            return;
        case Json::value_t::null:
            out += "null";
            return;
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
    }
    fail("值不是 JSON 数据");
}

}  // namespace

std::string canonicalNumberText(double value) {
    if (!std::isfinite(value)) {
        fail("数值不是有限数");
    }
    if (value == 0) {
        // Zero is handled apart so that the sign of -0.0 survives; the digit split below cannot
        // show it.
        return std::signbit(value) ? "-0.0" : "0.0";
    }
    // Shortest round-trip digits in scientific form, e.g. "1.2345e+02" or "5e-07".
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    std::string out;
    size_t pos = 0;
    if (scientific[0] == '-') {
        out.push_back('-');
        pos = 1;
    }
    const size_t exponentAt = scientific.find('e');
    std::string digits;
    // Dropping the point leaves the significand digits: "1.2345e+02" gives digits 12345 and
    // exponent 2.
    for (size_t i = pos; i < exponentAt; ++i) {
        if (scientific[i] != '.') {
            digits.push_back(scientific[i]);
        }
    }
    const int exponent = std::stoi(scientific.substr(exponentAt + 1));
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // the decimal point sits after n digits
    // Whole numbers up to 21 digits are padded with zeros: "1e+02" has k 1 and n 3, giving 100.0.
    if (k <= n && n <= 21) {
        out += digits + std::string(static_cast<size_t>(n - k), '0') + ".0";
    } else if (0 < n && n <= 21) {
        out +=
            digits.substr(0, static_cast<size_t>(n)) + '.' + digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        out += "0." + std::string(static_cast<size_t>(-n), '0') + digits;
    } else {
        // Everything else is one digit, an optional fraction and a signed exponent without leading
        // zeros, such as 1e+21 or 5e-7.
        out.push_back(digits[0]);
        if (k > 1) {
            out += '.' + digits.substr(1);
        }
        out += exponent >= 0 ? "e+" : "e-";
        out += std::to_string(std::abs(exponent));
    }
    return out;
}

std::string canonicalJson(const Json& value) {
    std::string out;
    appendValue(out, value, 0);
    return out;
}

}  // namespace veyra
