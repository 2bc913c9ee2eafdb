#pragma once

#include "core/json.h"

#include <string>

namespace veyra {

// The canonical text of a JSON value, as UTF-8, used as the signed message of signed documents:
// no whitespace; object keys sorted by their UTF-16 code units; strings escape only the
// quotation mark, the backslash and control characters (named escapes where JSON has them,
// else \u00xx) plus unpaired surrogates; integers in plain decimal; every other number as the
// shortest text that reads back to the same double, always with a fraction or an exponent
// (1.0, 0.5, 0.000001, 1e-7, 1.5e+21).
//
// Throws AppError for values JSON cannot carry: a non-finite number, a string that is not UTF-8
// (surrogates encoded on their own are accepted and escaped), binary data, nesting deeper
// than 512 levels.
std::string canonicalJson(const Json& value);

// The shortest round-trip decimal text of a finite double in the form above.
std::string canonicalNumberText(double value);

}  // namespace veyra
