#pragma once

#include "core/json.h"

#include <QtGlobal>

namespace veyra {

// Numbers from servers as 64-bit integers that never overflow: a value beyond the range of
// qint64 becomes the nearest end of it instead of wrapping or being undefined.

// Truncated toward zero; NaN gives 0, infinities and values beyond the range the nearest end.
qint64 saturatingInt64(double value);

// A JSON number (signed, unsigned or floating) as above; 0 for anything that is not a number.
qint64 saturatingInt64(const Json& number);

// a × b, or the nearest end of the range when the product does not fit.
qint64 saturatingMultiply(qint64 a, qint64 b);

}  // namespace veyra
