#include "pages/account/commerce_format_interim.h"

namespace veyra {

QString fmtCents(qint64 fen) {
    // Unsigned magnitude: the most negative value has no positive counterpart.
    const quint64 magnitude = fen < 0 ? 0 - static_cast<quint64>(fen) : static_cast<quint64>(fen);
    return (fen < 0 ? QStringLiteral("-¥") : QStringLiteral("¥")) +
           QString::number(magnitude / 100) + u'.' +
           QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace veyra
