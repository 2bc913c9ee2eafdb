/*
 * Resolves YAML scalar text to JSON values. A plain scalar is first checked for a number shape,
 * then for null and boolean spellings; a tagged scalar is read as a typed value only under a core
 * tag. Numbers go through numberOf, which handles the prefix and sign, tries a 64-bit integer and
 * falls back to a real. Text that matches no rule stays a string.
 */
#include "panel/subscription/yaml_scalar.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace veyra::yaml_scalar {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNullText(std::string_view text) {
    return text.empty() || text == "~" || text == "null" || text == "Null" || text == "NULL";
}

std::optional<bool> boolOf(std::string_view text) {
    if (text == "true" || text == "True" || text == "TRUE") {
        return true;
    }
    if (text == "false" || text == "False" || text == "FALSE") {
        return false;
    }
    return std::nullopt;
}

// Digits of the given base only, the whole text, as a signed 64-bit value or (on overflow) a
// real.
std::optional<Json> integerOf(std::string_view digits, int base, bool negative) {
    if (digits.empty()) {
        return std::nullopt;
    }
    // Parses into an unsigned magnitude with the sign kept apart, so the most negative 64-bit
    // value fits. For "-9223372036854775808" the magnitude is 2^63, one above the positive
    // maximum, and 0 - magnitude converts to exactly the int64 minimum.
    std::uint64_t magnitude = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // The whole text must be consumed, so "12ab" and "1.5" are rejected here; "1.5" then goes on
    // to realOf.
    if (end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    constexpr std::uint64_t maxPositive = std::numeric_limits<std::int64_t>::max();
    if (error == std::errc() && magnitude <= maxPositive + (negative ? 1 : 0)) {
        if (negative) {
            return Json(static_cast<std::int64_t>(0 - magnitude));
        }
        return Json(static_cast<std::int64_t>(magnitude));
    }
    // On overflow from_chars still consumes every digit. Only decimal text is then re-read as a
    // double: for example, "99999999999999999999" becomes about 1e20, while an oversized hex or
    // octal value is not a number.
    if (base != 10) {
        return std::nullopt;
    }
    double real = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), real);
    return Json(negative ? -real : real);
}

// Decimal reals as YAML writes them: optional sign, digits with at most one ".", optional
// exponent; "1." and ".5" included.
std::optional<Json> realOf(std::string_view text) {
    std::string_view body = text;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        body.remove_prefix(1);
    }
    if (body == ".inf" || body == ".Inf" || body == ".INF") {
        const double infinity = std::numeric_limits<double>::infinity();
        return Json(text.front() == '-' ? -infinity : infinity);
    }
    if (text == ".nan" || text == ".NaN" || text == ".NAN") {
        return Json(std::numeric_limits<double>::quiet_NaN());
    }
    // The body must start with a digit, or with "." followed by a digit. So ".", "-" and "+x" are
    // rejected without calling from_chars.
    if (body.empty() ||
        !(isDigit(body.front()) || (body.front() == '.' && body.size() > 1 && isDigit(body[1])))) {
        return std::nullopt;
    }
    // from_chars takes no leading "+"; the sign is applied afterwards.
    double real = 0;
    const auto [end, error] =
        std::from_chars(body.data(), body.data() + body.size(), real, std::chars_format::general);
    // An out-of-range result still counts as a number; any other error, or unread trailing text,
    // rejects it.
    if (end != body.data() + body.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range)) {
        return std::nullopt;
    }
    return Json(text.front() == '-' ? -real : real);
}

std::optional<Json> numberOf(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    const bool negative = text.front() == '-';
    std::string_view magnitudeText = text;
    // A leading sign skips the 0x/0o branch. "-0x10" is tried as a decimal integer and as a real,
    // fails both, and stays text.
    if (text.front() == '+' || text.front() == '-') {
        magnitudeText.remove_prefix(1);
    } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'o')) {
        // Hexadecimal and octal take no sign.
        return integerOf(text.substr(2), text[1] == 'x' ? 16 : 8, false);
    }
    // For example, "1e3" starts with a digit but integerOf rejects the "e", so realOf turns it
    // into 1000.0.
    if (!magnitudeText.empty() && isDigit(magnitudeText.front())) {
        if (std::optional<Json> integer = integerOf(magnitudeText, 10, negative)) {
            return integer;
        }
    }
    return realOf(text);
}

}  // namespace

Json resolvePlain(const std::string& text) {
    if (text.empty()) {
        return nullptr;
    }
    const char first = text.front();
    // Most scalars are words; only a few first characters can start anything but text.
    if (isDigit(first) || first == '-' || first == '+' || first == '.') {
        if (std::optional<Json> number = numberOf(text)) {
            return *std::move(number);
        }
        return text;
    }
    if (isNullText(text)) {
        return nullptr;
    }
    if (std::optional<bool> flag = boolOf(text)) {
        return *flag;
    }
    return text;
}

Json resolveTagged(const std::string& tag, const std::string& text) {
    constexpr std::string_view core = "tag:yaml.org,2002:";
    if (!std::string_view(tag).starts_with(core)) {
        return text;
    }
    const std::string_view kind = std::string_view(tag).substr(core.size());
    if (kind == "null" && isNullText(text)) {
        return nullptr;
    }
    if (kind == "bool") {
        if (std::optional<bool> flag = boolOf(text)) {
            return *flag;
        }
    }
    if (kind == "int" || kind == "float") {
        if (std::optional<Json> number = numberOf(text)) {
            // The float tag forces a real: "!!float 3" gives 3.0 rather than the integer 3.
            if (kind == "float" && number->is_number_integer()) {
                return number->get<double>();
            }
            return *std::move(number);
        }
    }
    // Core tags not handled above, such as str, keep the text. So does text that does not fit its
    // tag, for example "!!int abc".
    return text;
}

}  // namespace veyra::yaml_scalar
