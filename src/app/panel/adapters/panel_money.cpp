/*
 * Converts panel money, given in yuan as a JSON number or numeric text, into whole fen. decimalOf
 * reads the value, roundToFen scales it by 100 and rounds, and yuanToFen chains the two.
 */
#include "panel/adapters/panel_money.h"

#include <QString>

#include <cmath>

namespace veyra {

double decimalOf(const Json* value) {
    if (value == nullptr || value->is_null()) {
        return 0;
    }
    double number = 0;
    if (value->is_number()) {
        number = value->get<double>();
    } else if (value->is_string()) {
        bool ok = false;
        // Trimmed first, so " 12.5 " reads as 12.5; any other stray character fails the read and
        // gives 0.
        number = toQString(value->get<std::string>()).trimmed().toDouble(&ok);
        if (!ok) {
            return 0;
        }
    }
    return std::isfinite(number) ? number : 0;
}

qint64 roundToFen(double yuan) {
    // Rounded to six places first, so that 12.345 (stored as 12.3449…) gives 1235 fen.
    return std::llround(QString::number(yuan * 100, 'f', 6).toDouble());
}

qint64 yuanToFen(const Json* money) {
    return roundToFen(decimalOf(money));
}

}  // namespace veyra
