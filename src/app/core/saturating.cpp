/*
 * Converts doubles and JSON numbers to qint64 and multiplies them, clamping at the ends of the
 * range.
 */
#include "core/saturating.h"

#include <cmath>
#include <limits>

namespace veyra {
namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();
// 2^63: the first double past kMax (kMax itself is not representable as a double).
constexpr double kTwoToThe63 = 9223372036854775808.0;

}  // namespace

qint64 saturatingInt64(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= kTwoToThe63) {
        return kMax;
    }
    // -2^63 equals kMin exactly, so only values strictly below it need clamping; -2^63 itself
    // converts.
    if (value < -kTwoToThe63) {
        return kMin;
    }
    return static_cast<qint64>(value);  // in range: the conversion truncates toward zero
}

qint64 saturatingInt64(const Json& number) {
    if (number.is_number_unsigned()) {
        const auto value = number.get<quint64>();
        // Unsigned values above kMax, up to 2^64-1, clamp to kMax.
        return value > static_cast<quint64>(kMax) ? kMax : static_cast<qint64>(value);
    }
    if (number.is_number_integer()) {
        return number.get<qint64>();
    }
    if (number.is_number_float()) {
        return saturatingInt64(number.get<double>());
    }
    return 0;
}

qint64 saturatingMultiply(qint64 a, qint64 b) {
    qint64 product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        // On overflow the true product's sign follows the operands' signs: kMax times 2 gives
        // kMax, and kMin times -1 also gives kMax.
        return (a < 0) != (b < 0) ? kMin : kMax;
    }
    return product;
}

}  // namespace veyra
