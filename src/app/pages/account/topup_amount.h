#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace veyra {

// The top-up amounts, all in whole fen so that nothing is rounded on the way to the panel.

// The preset chips, in display order: ¥6, ¥20, ¥68, ¥99, ¥200.
const QList<qint64>& topupPresetsFen();
constexpr qint64 kDefaultTopupFen = 2000;
constexpr qint64 kMinimumTopupFen = 100;
constexpr qint64 kMaximumTopupFen = 999900;

// What the custom field keeps of an edit: the longest leading part that reads as at most four
// ASCII digits, optionally followed by a point and at most two ASCII digits. Other scripts'
// digits and any other character end the kept part.
QString filterTopupInput(const QString& text);

// The custom amount in fen: the trimmed text read as a C-locale decimal (ASCII digits and one
// point, at most two decimals), accepted only from ¥1 to ¥9999.
std::optional<qint64> parseTopupAmountFen(const QString& text);

// A preset chip's label: "¥" and whole yuan.
QString presetChipLabel(qint64 fen);
// "确认充值" without an amount, else "确认充值 ¥12.34".
QString topupButtonText(const std::optional<qint64>& fen);

// A return to the success address alone proves nothing: the top-up counts as credited only when
// the balance read after paying is higher than the one read before.
bool topupCredited(const std::optional<qint64>& balanceBefore,
                   const std::optional<qint64>& balanceAfter);

}  // namespace veyra
