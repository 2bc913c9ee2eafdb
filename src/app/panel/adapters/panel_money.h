#pragma once

#include "core/json.h"

#include <QtGlobal>

namespace veyra {

// The panel sends money in yuan, as a number or a numeric text; the app keeps whole fen.

// A number, or a text read as a decimal number; absent, unreadable or not finite → 0.
double decimalOf(const Json* value);
// Yuan in whole fen, rounded to the nearest.
qint64 roundToFen(double yuan);
// A money value (number or numeric text, yuan) in whole fen; unreadable → 0.
qint64 yuanToFen(const Json* money);

}  // namespace veyra
