/*
 * Handles top-up amounts as integer fen. It provides fixed presets, a filter that trims typed text
 * to the accepted shape, and a parser that turns text into fen within the allowed range. It also
 * builds the labels for the chips and the confirm button, and checks that the balance actually
 * rose.
 */
#include "pages/account/topup_amount.h"

#include "pages/shop/commerce_format.h"

namespace veyra {

namespace {

constexpr int kMaxWholeDigits = 4;
constexpr int kMaxDecimals = 2;

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

}  // namespace

const QList<qint64>& topupPresetsFen() {
    static const QList<qint64> presets{600, 2000, 6800, 9900, 20000};
    return presets;
}

QString filterTopupInput(const QString& text) {
    qsizetype kept = 0;
    int whole = 0;
    // For example, 12345.678 keeps 1234 and stops, because the fifth character is a digit and not
    // a point; 12.345 keeps 12.34; .5 is kept whole.
    while (kept < text.size() && whole < kMaxWholeDigits && isAsciiDigit(text[kept])) {
        ++kept;
        ++whole;
    }
    if (kept < text.size() && text[kept] == u'.') {
        ++kept;
        int decimals = 0;
        while (kept < text.size() && decimals < kMaxDecimals && isAsciiDigit(text[kept])) {
            ++kept;
            ++decimals;
        }
    }
    return text.left(kept);
}

std::optional<qint64> parseTopupAmountFen(const QString& text) {
    const QString trimmed = text.trimmed();
    const qsizetype point = trimmed.indexOf(u'.');
    const QString whole = point < 0 ? trimmed : trimmed.left(point);
    const QString decimals = point < 0 ? QString() : trimmed.mid(point + 1);
    // A lone point or an empty string gives nothing. 5. reads as 500 fen, and .5 as 50 fen, which
    // the range check then rejects.
    if (whole.isEmpty() && decimals.isEmpty()) {
        return std::nullopt;
    }
    if (whole.size() > kMaxWholeDigits || decimals.size() > kMaxDecimals) {
        return std::nullopt;
    }
    qint64 fen = 0;
    for (const QChar c : whole) {
        if (!isAsciiDigit(c)) {
            return std::nullopt;
        }
        fen = fen * 10 + (c.unicode() - u'0');
    }
    // For example, 12.3 gives whole 12, times 100 is 1200, then 3 × 10 adds 30, for 1230 fen; a
    // second decimal would be added at scale 1.
    fen *= 100;
    qint64 scale = 10;
    for (const QChar c : decimals) {
        if (!isAsciiDigit(c)) {
            return std::nullopt;
        }
        fen += (c.unicode() - u'0') * scale;
        scale /= 10;
    }
    if (fen < kMinimumTopupFen || fen > kMaximumTopupFen) {
        return std::nullopt;
    }
    return fen;
}

QString presetChipLabel(qint64 fen) {
    // Integer division drops the fen part, so 650 would read ¥6.
    return QStringLiteral("¥") + QString::number(fen / 100);
}

QString topupButtonText(const std::optional<qint64>& fen) {
    if (!fen) {
        return QStringLiteral("确认充值");
    }
    return QStringLiteral("确认充值 ") + fmtCents(*fen);
}

bool topupCredited(const std::optional<qint64>& balanceBefore,
                   const std::optional<qint64>& balanceAfter) {
    // An unknown balance on either side counts as not credited.
    return balanceBefore && balanceAfter && *balanceAfter > *balanceBefore;
}

}  // namespace veyra
